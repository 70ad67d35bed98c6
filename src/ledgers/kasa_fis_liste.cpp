/*
 * Provides the single cash receipt list window over the KasaFis table. open returns the one
 * instance and shows it only when it was just created. The constructor builds the filter editors
 * and the grid columns. buildSearch turns the editors into the select text and the conditions of a
 * ReceiptSearch. refusal blocks actions on rows that an invoice made. The three open overrides
 * pass the kind or the row on to TFrm_Kasa_Fis's openers, with this window as parent.
 */
#include "ledgers/kasa_fis_liste.h"

#include "documents/opener.h"
#include "ledgers/cari_fis_kit.h"
#include "ledgers/kasa_fis.h"
#include "store/codes.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/gridcolumn.h"
#include "ui/kindchooser.h"
#include "ui/lookup.h"
#include "ui/lookupcombo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

TFrm_Kasa_Fis_Liste* TFrm_Kasa_Fis_Liste::open(QWidget* mainWindow)
{
    bool created = false;
    TFrm_Kasa_Fis_Liste* w = instance.open([] { return new TFrm_Kasa_Fis_Liste; }, &created);
    // An existing window comes back as it stands, without being shown again.
    if (created)
        ui::showModeless(w, mainWindow);
    return w;
}

TFrm_Kasa_Fis_Liste::TFrm_Kasa_Fis_Liste(QWidget* parent)
    : ReceiptListWindow(store::DocumentTable::KasaFis, QStringLiteral("TFrm_Kasa_Fis_Liste"), QStringLiteral("Kasa Fiş Listesi"),
                        QStringLiteral("KASA FİŞ LİSTESİ"), parent)
{
    // Cash boxes are listed by id here, the same order as the receipt form's lookup.
    m_kasa = lookup("lc_kasa", QStringLiteral("select id, kasa from kasa order by id"), QStringLiteral("KASA"));
    // The lengths 50, 200 and 250 given to these editors are the same lengths buildSearch passes
    // to contains for their fields.
    m_evrakNo = lineEdit("ed_evrak_no", 50);
    auto* kasaNo = new QWidget(this);
    auto* kl = new QHBoxLayout(kasaNo);
    kl->setContentsMargins(0, 0, 0, 0);
    kl->addWidget(m_kasa, 1);
    kl->addWidget(m_evrakNo, 1);
    m_cari = lineEdit("ed_cari", 200);
    m_aciklama = lineEdit("ed_aciklama", 250);
    // "Tümü" carries a null value. The codes 1 and 2 are the ones the Gelir/Gider column's lookup
    // shows, so the filter and the column agree.
    m_yon = choice("cb_hareket_tipi", {{QVariant(), QStringLiteral("Tümü")}, {1, QStringLiteral("Gelir")}, {2, QStringLiteral("Gider")}});
    m_tur = lookup("lc_islem_turu", QStringLiteral("select id, islem_turu from kasa_islem_turu order by id"), QStringLiteral("ISLEM_TURU"));
    // Built from the form's own list after a null "Tümü", so each value equals the text the form
    // stored.
    QList<QPair<QVariant, QString>> sekiller{{QVariant(), QStringLiteral("Tümü")}};
    for (const QString& s : TFrm_Kasa_Fis::islemSekilleri())
        sekiller.append({s, s});
    m_sekil = choice("cb_islem_sekli", sekiller);
    m_tipler = kindList("lb_tipler");
    addFilter(0, 0, QStringLiteral("Kasa/Evrak No "), kasaNo);
    addFilter(1, 0, QStringLiteral("Evrak Tarihi"), dateRange("de_ftarih", "de_etarih", &m_ftarih, &m_etarih));
    addFilter(2, 0, QStringLiteral("Cari Hesap"), m_cari);
    addFilter(3, 0, QStringLiteral("Açıklama"), m_aciklama);
    addFilter(0, 1, QStringLiteral("Hareket Tipi"), m_yon);
    addFilter(1, 1, QStringLiteral("Hareket Türü"), m_tur);
    addFilter(2, 1, QStringLiteral("İşlem Şekli"), m_sekil);
    addFilter(3, 1, QStringLiteral("Vade Tarihi"), dateRange("de_fvtarih", "de_evtarih", &m_fvtarih, &m_evtarih));
    // The filters stay together at the top beside the taller kind list.
    filterLayout()->addWidget(m_tipler, 0, 4, 5, 1);
    // The kind list spans rows 0 to 4 of column 4, and the stretch goes to row 4, below the four
    // filter rows.
    filterLayout()->setRowStretch(4, 1);
    filterLayout()->setColumnStretch(1, 1);

    QList<QPair<QVariant, QString>> names;
    // TIPI codes are shown by their menu names from cashReceiptKinds.
    for (const ledgers::ReceiptKind& k : ledgers::cashReceiptKinds())
        names.append({k.tipi, k.menu});
    auto* kinds = new ui::Lookup(names, this);
    // GIRIS_CIKIS is shown through the same 1 and 2 codes as the direction filter.
    auto* side = new ui::Lookup({{1, QStringLiteral("Gelir")}, {2, QStringLiteral("Gider")}}, this);
    // ISLEM_TURU1 is the operation type's name under the alias set in buildSearch; ISLEM_TURU
    // itself holds the key.
    grid()->setColumns({
        ui::GridColumn(QStringLiteral("EVRAK_NO"), QStringLiteral("Evrak No")).withWidth(90),
        ui::GridColumn(QStringLiteral("TARIH"), QStringLiteral("Evrak Tarihi"), ui::ColumnFormat::Date).withWidth(90),
        ui::GridColumn(QStringLiteral("KODU"), QStringLiteral("Cari Kodu")).withWidth(80),
        ui::GridColumn(QStringLiteral("UNVANI"), QStringLiteral("Cari Adı/Ünvanı")).withWidth(180),
        ui::GridColumn(QStringLiteral("VADE_TARIHI"), QStringLiteral("Vade Tarihi"), ui::ColumnFormat::Date).withWidth(90),
        ui::GridColumn(QStringLiteral("TIPI"), QStringLiteral("Hareket Tipi")).withLookup(kinds).withWidth(120),
        ui::GridColumn(QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama")).withWidth(160),
        ui::GridColumn(QStringLiteral("KASA"), QStringLiteral("Kasa Adı")).withWidth(110),
        ui::GridColumn(QStringLiteral("TUTAR"), QStringLiteral("İşlem Tutarı"), ui::ColumnFormat::Money).withWidth(100),
        ui::GridColumn(QStringLiteral("GIRIS_CIKIS"), QStringLiteral("Gelir/Gider")).withLookup(side).withWidth(75),
        ui::GridColumn(QStringLiteral("ISLEM_TURU1"), QStringLiteral("İşlem Türü")).withWidth(100),
        ui::GridColumn(QStringLiteral("ISLEM_SEKLI"), QStringLiteral("İşlem Şekli")).withWidth(80),
    });
    grid()->setStretchField(QStringLiteral("ACIKLAMA"));
    resize(1240, 660);
}

void TFrm_Kasa_Fis_Liste::buildSearch(ledgers::ReceiptSearch& s, QString& select) const
{
    // Outer joins keep receipts that have no account, cash box or type; their joined columns come
    // back null.
    select = QStringLiteral("SELECT kasa_fis.*, cari.kodu,cari.unvani, kasa.kasa,kasa_islem_turu.islem_turu as islem_turu1 "
                            "from kasa_fis left outer join cari on (kasa_fis.cari_id = cari.id) "
                            "left outer join kasa on (kasa_fis.kasa_id = kasa.id) "
                            "left outer join kasa_islem_turu on (kasa_fis.islem_turu = kasa_islem_turu.id)");
    s.contains(QStringLiteral("evrak_no"), m_evrakNo->text(), 50);
    s.contains(QStringLiteral("cari.unvani"), m_cari->text(), 200);
    s.between(QStringLiteral("tarih"), m_ftarih->date(), m_etarih->date());
    s.between(QStringLiteral("vade_tarihi"), m_fvtarih->date(), m_evtarih->date());
    // Only the kinds ticked in m_tipler go into the in condition.
    s.in(QStringLiteral("tipi"), m_tipler->chosen());
    s.equals(QStringLiteral("giris_cikis"), m_yon->currentData());
    s.equals(QStringLiteral("islem_sekli"), m_sekil->currentData());
    s.equals(QStringLiteral("kasa_id"), m_kasa->key());
    // Qualified because kasa_islem_turu, joined above, also has a column named islem_turu.
    s.equals(QStringLiteral("kasa_fis.islem_turu"), m_tur->key());
    s.contains(QStringLiteral("kasa_fis.aciklama"), m_aciklama->text(), 250);
}

QString TFrm_Kasa_Fis_Liste::refusal(const QString& action) const
{
    // Returns the refusal text with the action named in it: an action text "Silme" gives "Fatura
    // İşlemi Silme Yapılamaz !". An empty string means no refusal.
    if (currentValue(QStringLiteral("ISLEM_YERI")).toInt() == codes::IslemYeri::Kasa::Fatura)
        return QStringLiteral("Fatura İşlemi %1 Yapılamaz !").arg(action);
    return {};
}

void TFrm_Kasa_Fis_Liste::openNew(int tipi) { TFrm_Kasa_Fis::openNew(tipi, this); }
void TFrm_Kasa_Fis_Liste::openExisting(const QVariant& id, int mode)
{
    // The base class passes the mode as an int, and it is cast back to OpenMode unchanged.
    TFrm_Kasa_Fis::openExisting(id, documents::OpenMode(mode), this);
}
void TFrm_Kasa_Fis_Liste::openCopy(const QVariant& id) { TFrm_Kasa_Fis::openCopy(id, this); }

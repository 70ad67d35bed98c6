/*
 * Shows the cash movement ledger in a single window instance. filter() reads the filter editors
 * into a KasaHareketFilter, and kasaHareketSql turns that into the row and footer statements that
 * runStatement runs. showCashBox lets another window set the cash box and run that search. Edit
 * and view open the selected row's source document, found from its ISLEM_YERI and its receipt or
 * invoice id. A successful edit refreshes the result. The grid's column layout is stored between
 * runs under the key KasaHareket.
 */
#include "ledgers/kasa_hareket.h"

#include "ui/gridlayout.h"

#include "ledgers/captions.h"
#include "ledgers/documentlink.h"
#include "store/codes.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/kindchooser.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

TFrm_Kasa_Hareket* TFrm_Kasa_Hareket::open(QWidget* mainWindow)
{
    bool created = false;
    TFrm_Kasa_Hareket* w = instance.open([] { return new TFrm_Kasa_Hareket; }, &created);
    // Shown only when just created; otherwise the open window is returned unchanged.
    if (created)
        ui::showModeless(w, mainWindow);
    return w;
}

TFrm_Kasa_Hareket::TFrm_Kasa_Hareket(QWidget* parent)
    : LedgerWindow(QStringLiteral("TFrm_Kasa_Hareket"), QStringLiteral("Kasa Hareket Listesi"),
                   QStringLiteral("KASA HAREKET LİSTESİ"), parent)
{
    // Cash boxes and operation types are ordered by name here, unlike the receipt list, which
    // orders them by id.
    m_kasa = lookupCombo("cb_kasa", QStringLiteral("select id, kasa from kasa order by kasa"), QStringLiteral("KASA"));
    m_evrakNo = lineEdit("ed_evrak_no", 50);
    m_cari = lineEdit("ed_cari", 200);
    m_aciklama = lineEdit("ed_aciklama", 250);
    m_islemTuru = lookupCombo("cb_hareket_turu", QStringLiteral("select id, islem_turu from kasa_islem_turu order by islem_turu"),
                              QStringLiteral("ISLEM_TURU"));
    // "Tümü" holds a null value, which filter() turns into 0 through toInt. kasaHareketSql adds a
    // direction condition only for Gelir or Gider, so 0 lists both.
    m_gelirGider = choiceCombo("cb_hareket_tipi", {{QVariant(), QStringLiteral("Tümü")},
                                                   {codes::GirisCikis::Gelir, codes::gelirGiderCaption(codes::GirisCikis::Gelir)},
                                                   {codes::GirisCikis::Gider, codes::gelirGiderCaption(codes::GirisCikis::Gider)}});
    // "Tümü" holds a null value, which toString in filter() turns into an empty string, and an
    // empty form adds no condition.
    QList<std::pair<QVariant, QString>> sekiller{{QVariant(), QStringLiteral("Tümü")}};
    for (const QString& s : codes::islemSekilleri())
        sekiller.append({s, s});
    m_islemSekli = choiceCombo("cb_islem_sekli", sekiller);
    // The kind codes come from kasaHareketKinds, the same list the TIPI column's lookup uses, so a
    // ticked kind matches its column caption.
    m_tipi = new ui::KindChooser(ledgers::kasaHareketKinds(), filterPanel());
    m_tipi->setObjectName(QStringLiteral("cb_islem_tipi"));
    m_kasa->setMinimumWidth(180);
    m_evrakNo->setMinimumWidth(110);
    addFilterRow(0, 0, QStringLiteral("Kasa/Evrak No "), row({m_kasa, m_evrakNo}));
    addFilterRow(1, 0, QStringLiteral("Evrak Tarihi"), dateRange("ed_ftarih", "ed_etarih", &m_ftarih, &m_etarih));
    addFilterRow(2, 0, QStringLiteral("Cari Hesap"), m_cari);
    addFilterRow(0, 1, QStringLiteral("Hareket Tipi"), m_gelirGider);
    addFilterRow(1, 1, QStringLiteral("İşlem Tipi"), m_tipi);
    addFilterRow(2, 1, QStringLiteral("Açıklama"), m_aciklama);
    addFilterRow(0, 2, QStringLiteral("Hareket Türü"), m_islemTuru);
    addFilterRow(1, 2, QStringLiteral("İşlem Şekli"), m_islemSekli);
    addFilterRow(2, 2, QStringLiteral("Vade Tarihi"), dateRange("ed_fvtarih", "ed_evtarih", &m_fvtarih, &m_evtarih));
    for (int c : {1, 3, 5})
        filterLayout()->setColumnStretch(c, 1);

    addSearchButton();
    connect(addButton("bt_duzenle", QStringLiteral("Düzenle")), &QPushButton::clicked, this, &TFrm_Kasa_Hareket::bt_duzenleClick);
    connect(addButton("bt_incele", QStringLiteral("İncele")), &QPushButton::clicked, this, &TFrm_Kasa_Hareket::bt_inceleClick);
    connect(addButton("bt_kolon", QStringLiteral("Kolon Gizle/Göster")), &QPushButton::clicked, this,
            &TFrm_Kasa_Hareket::bt_kolonClick);
    addClosingButtons();

    using ui::ColumnFormat;
    using ui::GridColumn;
    // The stored layout finds the columns by these field names: keep them.
    grid()->setObjectName(QStringLiteral("grid_kasa_hareket"));
    grid()->setColumns({
        GridColumn("EVRAK_NO", QStringLiteral("Evrak No")),
        GridColumn("TARIH", QStringLiteral("Evrak Tarihi"), ColumnFormat::Date),
        GridColumn("KODU", QStringLiteral("Cari Kodu")),
        GridColumn("UNVANI", QStringLiteral("Cari Adı/Ünvanı")).withWidth(200),
        GridColumn("VADE_TARIHI", QStringLiteral("Vade Tarihi"), ColumnFormat::Date),
        GridColumn("TIPI", QStringLiteral("Hareket Tipi")).withLookup(ledgers::lookupOf(ledgers::kasaHareketKinds(), this)).withWidth(130),
        GridColumn("ACIKLAMA", QStringLiteral("Açıklama")).withWidth(200),
        GridColumn("KASA", QStringLiteral("Kasa Adı")).withWidth(130),
        GridColumn("GELIR_TUTAR", QStringLiteral("Gelir Tutar"), ColumnFormat::Money),
        GridColumn("GIDER_TUTAR", QStringLiteral("Gider Tutar"), ColumnFormat::Money),
        GridColumn("GIRIS_CIKIS", QStringLiteral("Gelir/Gider")).withLookup(ledgers::lookupOf(ledgers::gelirGiderNames(), this)),
        GridColumn("ISLEM_TURU1", QStringLiteral("İşlem Türü")),
        GridColumn("ISLEM_SEKLI", QStringLiteral("İşlem Şekli")),
    });
    // The footer fields must match the aliases of kasaHareketSql's totals statement: N,
    // GELIR_TUTAR, GIDER_TUTAR and FARK.
    setTotals({{QStringLiteral("N"), QStringLiteral("Kayıt"), ui::ColumnFormat::Int},
               {QStringLiteral("GELIR_TUTAR"), QStringLiteral("Gelir"), ui::ColumnFormat::Money},
               {QStringLiteral("GIDER_TUTAR"), QStringLiteral("Gider"), ui::ColumnFormat::Money},
               {QStringLiteral("FARK"), QStringLiteral("Gelir - Gider"), ui::ColumnFormat::Money}});
    // The user's columns, widths and order are kept between runs.
    ui::keepGridLayout(this, grid(), QStringLiteral("KasaHareket"));
    // Activating a row opens its document for viewing; editing needs the Düzenle button.
    connect(grid(), &ui::DataGrid::rowActivated, this, [this] { bt_inceleClick(); });
    resize(1200, 640);
}

ledgers::KasaHareketFilter TFrm_Kasa_Hareket::filter() const
{
    // Unset lookups and dates go in as they are, and kasaHareketSql decides which of them add
    // conditions.
    ledgers::KasaHareketFilter f;
    f.kasaId = m_kasa->key();
    f.evrakNo = m_evrakNo->text();
    f.from = m_ftarih->date();
    f.to = m_etarih->date();
    f.cari = m_cari->text();
    f.girisCikis = m_gelirGider->currentData().toInt();
    f.kinds = m_tipi->chosen();
    f.aciklama = m_aciklama->text();
    f.islemTuru = m_islemTuru->key();
    f.islemSekli = m_islemSekli->currentData().toString();
    f.vadeFrom = m_fvtarih->date();
    f.vadeTo = m_evtarih->date();
    return f;
}

void TFrm_Kasa_Hareket::showCashBox(const QVariant& kasaId)
{
    // Sets the cash box key and searches at once, so the caller needs no second step. The other
    // filters keep their current values.
    m_kasa->setKey(kasaId);
    bt_sorgulaClick();
}

void TFrm_Kasa_Hareket::bt_sorgulaClick()
{
    // The statement is built from the editors as they stand at click time.
    runStatement(ledgers::kasaHareketSql(filter()));
}

void TFrm_Kasa_Hareket::bt_duzenleClick()
{
    // Edit and view share openRowDocument and differ only in mode.
    ui::guarded(this, [this] { openRowDocument(documents::OpenMode::Edit); });
}

void TFrm_Kasa_Hareket::bt_inceleClick()
{
    ui::guarded(this, [this] { openRowDocument(documents::OpenMode::View); });
}

void TFrm_Kasa_Hareket::bt_kolonClick()
{
    grid()->showColumnChooser();
}

void TFrm_Kasa_Hareket::openRowDocument(documents::OpenMode mode)
{
    // haveRow gets the message to show when there is no current row.
    if (!haveRow(QStringLiteral("Kayıt bulunamadı !")))
        return;
    const QVariant islemYeri = currentValue(QStringLiteral("ISLEM_YERI"));
    // A sale's or an invoice's cash is changed with its invoice only; it can still be looked at.
    if (mode == documents::OpenMode::Edit && islemYeri.toInt() == codes::IslemYeri::Kasa::Fatura) {
        ui::MessageService::info(QStringLiteral("Fatura İşlemi Düzenleme Yapılamaz !"), this);
        return;
    }
    // kasaHareketDocument picks the document from the row's ISLEM_YERI together with its cash
    // receipt id or invoice id. An empty result means no document is known for the row.
    const auto doc = ledgers::kasaHareketDocument(islemYeri, currentValue(QStringLiteral("KASA_FIS_ID")),
                                                  currentValue(QStringLiteral("FATURA_ID")));
    if (!doc) {
        ui::MessageService::info(QStringLiteral("Bu hareketin belgesi bulunamadı !"), this);
        return;
    }
    // Only an edit that openDocument reports as done reloads the rows; a view changes nothing.
    if (ledgers::openDocument(*doc, mode, this) && mode == documents::OpenMode::Edit)
        refreshResult();
}

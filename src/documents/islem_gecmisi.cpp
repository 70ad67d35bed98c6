/*
 * Shows the change log (islem_gecmisi) in a single "İşlem Geçmişi" window. The filter controls
 * become a GecmisFilter, and gecmisQuery builds SQL from it with every value bound as a parameter.
 * A search by document number first collects the distinct (belge_tablo, belge_id) pairs logged
 * under that number, so every row of those documents is found. showDocument narrows the list to
 * one document, and showDocumentHistory is the entry point that other windows use. documentTables
 * maps document kinds to log table names in both directions, both for opening a document and for
 * naming the table in the existence check.
 */
#include "documents/islem_gecmisi.h"

#include "data/dataset.h"
#include "data/query.h"
#include "data/transaction.h"
#include "documents/opener.h"
#include "documents/print.h"
#include "master/fields.h"
#include "store/datamodule.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/lookup.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace documents {

namespace {

// Every query built here starts with this column list and only adds a where clause and an order.
const QString kColumns = QStringLiteral(
    "select g.id, g.zaman, g.kullanici, g.istemci, g.surec, g.tablo, g.kayit_id, g.belge_tablo, g.belge_id, "
    "g.evrak_no, g.islem, g.degisen, g.eski, g.yeni from islem_gecmisi g");

// The log's table names as the user knows them.
const QList<std::pair<QString, QString>>& tableNames()
{
    // Captions for log table names; the combo box, the "Kayıt" column lookup and the title label
    // all use them.
    static const QList<std::pair<QString, QString>> names = {
        {QStringLiteral("FATURA"), QStringLiteral("Fatura / Hızlı Satış")},
        {QStringLiteral("FATURA_SATIR"), QStringLiteral("Fatura Satırı")},
        {QStringLiteral("KAPALI_FATURA"), QStringLiteral("Ödeme Satırı")},
        {QStringLiteral("IRSALIYE"), QStringLiteral("İrsaliye")},
        {QStringLiteral("IRSALIYE_SATIR"), QStringLiteral("İrsaliye Satırı")},
        {QStringLiteral("SIPARIS"), QStringLiteral("Sipariş")},
        {QStringLiteral("SIPARIS_SATIR"), QStringLiteral("Sipariş Satırı")},
        {QStringLiteral("STOK_FIS"), QStringLiteral("Stok Fişi")},
        {QStringLiteral("STOK_FIS_SATIR"), QStringLiteral("Stok Fişi Satırı")},
        {QStringLiteral("CARI_FIS"), QStringLiteral("Cari Fiş")},
        {QStringLiteral("KASA_FIS"), QStringLiteral("Kasa Fişi")},
        {QStringLiteral("STOK"), QStringLiteral("Ürün Kartı")},
        {QStringLiteral("CARI"), QStringLiteral("Cari Kart")},
        {QStringLiteral("TANIMLAR"), QStringLiteral("Ayarlar")},
    };
    return names;
}

// The six document tables. These are the only names logTable can return, and so the only ones that
// reach the count query in bt_belgeyi_acClick.
const QList<std::pair<store::DocumentTable, QString>>& documentTables()
{
    static const QList<std::pair<store::DocumentTable, QString>> tables = {
        {store::DocumentTable::Fatura, QStringLiteral("FATURA")},
        {store::DocumentTable::Irsaliye, QStringLiteral("IRSALIYE")},
        {store::DocumentTable::Siparis, QStringLiteral("SIPARIS")},
        {store::DocumentTable::StokFis, QStringLiteral("STOK_FIS")},
        {store::DocumentTable::CariFis, QStringLiteral("CARI_FIS")},
        {store::DocumentTable::KasaFis, QStringLiteral("KASA_FIS")},
    };
    return tables;
}

} // namespace

QString logTable(store::DocumentTable table)
{
    for (const auto& [t, name] : documentTables())
        if (t == table)
            return name;
    return {};
}

std::optional<store::DocumentTable> documentTable(const QString& logTable)
{
    for (const auto& [t, name] : documentTables())
        if (name == logTable)
            return t;
    return std::nullopt;
}

// Every set filter adds one condition, and the conditions are joined with "and". Text filters that
// are empty, and dates that are invalid, add nothing.
GecmisQuery gecmisQuery(const GecmisFilter& f, const QList<std::pair<QString, int>>& documents)
{
    GecmisQuery q;
    QStringList where;
    if (f.ftarih.isValid()) {
        where << QStringLiteral("g.zaman >= :FTARIH");
        q.params.insert(QStringLiteral("FTARIH"), f.ftarih.startOfDay());
    }
    if (f.etarih.isValid()) {
        where << QStringLiteral("g.zaman < :ETARIH");
        // The end date is exclusive, so one day is added to it. For example, ftarih = etarih = D
        // gives zaman >= D 00:00 and zaman < D+1 00:00, which is the whole of day D.
        q.params.insert(QStringLiteral("ETARIH"), f.etarih.addDays(1).startOfDay());
    }
    if (!f.kullanici.isEmpty()) {
        where << QStringLiteral("g.kullanici = :KULLANICI");
        q.params.insert(QStringLiteral("KULLANICI"), f.kullanici);
    }
    if (!f.istemci.isEmpty()) {
        where << QStringLiteral("(g.istemci containing :ISTEMCI or g.surec containing :ISTEMCI)");
        q.params.insert(QStringLiteral("ISTEMCI"), f.istemci);
    }
    if (!f.belgeTablo.isEmpty()) {
        where << QStringLiteral("g.belge_tablo = :BELGE_TABLO");
        q.params.insert(QStringLiteral("BELGE_TABLO"), f.belgeTablo);
    }
    if (!f.islem.isEmpty()) {
        where << QStringLiteral("g.islem = :ISLEM");
        q.params.insert(QStringLiteral("ISLEM"), f.islem);
    }
    if (!f.evrakNo.isEmpty()) {
        QStringList any;
        // Each pair i adds the parameters BTi and BIi. For two pairs the condition is "((BT0/BI0)
        // or (BT1/BI1) or g.evrak_no = :EVRAK_NO)". With no pairs, only the number itself is
        // matched.
        for (int i = 0; i < documents.size(); ++i) {
            any << QStringLiteral("(g.belge_tablo = :BT%1 and g.belge_id = :BI%1)").arg(i);
            q.params.insert(QStringLiteral("BT%1").arg(i), documents[i].first);
            q.params.insert(QStringLiteral("BI%1").arg(i), documents[i].second);
        }
        // The number's own rows too (a card's code, a document deleted before it had lines).
        any << QStringLiteral("g.evrak_no = :EVRAK_NO");
        q.params.insert(QStringLiteral("EVRAK_NO"), f.evrakNo);
        where << QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    // With no filters at all, the whole log is returned in id order.
    q.sql = kColumns + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and ")))
            + QStringLiteral(" order by g.id");
    return q;
}

// The window's filters are ignored here; the query returns every log row of one document, in id
// order.
GecmisQuery belgeGecmisiQuery(const QString& belgeTablo, int belgeId)
{
    return {kColumns + QStringLiteral(" where g.belge_tablo = :BELGE_TABLO and g.belge_id = :BELGE_ID order by g.id"),
            {{QStringLiteral("BELGE_TABLO"), belgeTablo}, {QStringLiteral("BELGE_ID"), belgeId}}};
}

void showDocumentHistory(store::DocumentTable table, const QVariant& id, QWidget* parent)
{
    // A null id, or checkAdministrator returning false, leaves the window untouched.
    if (id.isNull() || !checkAdministrator(parent))
        return;
    // Under the asking window: a modal editor would otherwise block it.
    QWidget* owner = parent ? parent->window() : nullptr;
    // open either returns the existing window or creates a new one. showModeless then places it
    // under the owner, and raise and activateWindow bring an already open window to the front.
    TFrm_Islem_Gecmisi* w = TFrm_Islem_Gecmisi::open(owner);
    ui::showModeless(w, owner);
    // A failing query is reported over the history window, and the window stays open.
    ui::guarded(w, [&] { w->showDocument(logTable(table), id.toInt()); });
    w->raise();
    w->activateWindow();
}

} // namespace documents

using ui::ColumnFormat;
using ui::GridColumn;

// Only one history window exists: showModeless runs only when WindowRef has just created the
// window.
TFrm_Islem_Gecmisi* TFrm_Islem_Gecmisi::open(QWidget* mainWindow)
{
    bool created = false;
    TFrm_Islem_Gecmisi* w = instance.open([] { return new TFrm_Islem_Gecmisi; }, &created);
    if (created)
        ui::showModeless(w, mainWindow);
    return w;
}

// The dataset reads through Tr_List. It is created without a parent and given to this window at
// 679, so it is deleted together with the window.
TFrm_Islem_Gecmisi::TFrm_Islem_Gecmisi(QWidget* parent)
    : master::ListWindow(new data::DataSet(TFrm_DataModule::instance()->IBDatabase, TFrm_DataModule::instance()->Tr_List),
                         QStringLiteral("İŞLEM GEÇMİŞİ"), parent)
{
    setObjectName(QStringLiteral("TFrm_Islem_Gecmisi"));
    setWindowTitle(QStringLiteral("İşlem Geçmişi"));
    result()->setParent(this);
    result()->setReadOnly(true);

    QGridLayout* f = filterLayout();
    QWidget* box = f->parentWidget();
    m_ftarih = new ui::DateEdit(box);
    m_ftarih->setObjectName(QStringLiteral("ed_ftarih"));
    // Both dates start at today, so a first search shows only today's entries.
    m_ftarih->setDate(QDate::currentDate());
    m_etarih = new ui::DateEdit(box);
    m_etarih->setObjectName(QStringLiteral("ed_etarih"));
    m_etarih->setDate(QDate::currentDate());
    m_kullanici = master::lineEdit("ed_kullanici", 100, box);
    m_istemci = master::lineEdit("ed_istemci", 255, box);
    m_evrakNo = master::lineEdit("ed_evrak_no", 50, box);
    m_tablo = new QComboBox(box);
    m_tablo->setObjectName(QStringLiteral("cb_tablo"));
    // "Tümü" carries an empty string, which adds no table condition.
    m_tablo->addItem(QStringLiteral("Tümü"), QString());
    // Document tables are added in documentTables order, each with its caption from tableNames. A
    // table with no caption would be left out. The card and settings entries follow.
    for (const auto& [table, name] : documents::documentTables())
        for (const auto& [t, caption] : documents::tableNames())
            if (t == name)
                m_tablo->addItem(caption, t);
    m_tablo->addItem(QStringLiteral("Ürün Kartı"), QStringLiteral("STOK"));
    m_tablo->addItem(QStringLiteral("Cari Kart"), QStringLiteral("CARI"));
    m_tablo->addItem(QStringLiteral("Ayarlar (Dönem Kilidi)"), QStringLiteral("TANIMLAR"));
    m_islem = new QComboBox(box);
    m_islem->setObjectName(QStringLiteral("cb_islem"));
    // "Tümü" carries an empty string, so any kind of change matches.
    m_islem->addItem(QStringLiteral("Tümü"), QString());
    m_islem->addItem(QStringLiteral("Ekleme"), QStringLiteral("E"));
    m_islem->addItem(QStringLiteral("Değişiklik"), QStringLiteral("D"));
    m_islem->addItem(QStringLiteral("Silme"), QStringLiteral("S"));

    auto* dates = new QWidget(box);
    auto* dl = new QHBoxLayout(dates);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(m_ftarih, 1);
    dl->addWidget(new QLabel(QStringLiteral("-"), dates));
    dl->addWidget(m_etarih, 1);
    f->addWidget(new QLabel(QStringLiteral("Tarih"), box), 0, 0);
    f->addWidget(dates, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("Kullanıcı"), box), 1, 0);
    f->addWidget(m_kullanici, 1, 1);
    f->addWidget(new QLabel(QStringLiteral("Kasa / Bilgisayar"), box), 2, 0);
    f->addWidget(m_istemci, 2, 1);
    f->addWidget(new QLabel(QStringLiteral("Belge"), box), 0, 2);
    f->addWidget(m_tablo, 0, 3);
    f->addWidget(new QLabel(QStringLiteral("Evrak No"), box), 1, 2);
    f->addWidget(m_evrakNo, 1, 3);
    f->addWidget(new QLabel(QStringLiteral("İşlem"), box), 2, 2);
    f->addWidget(m_islem, 2, 3);
    // Holds the single-document title that showDocument sets; a new search clears it.
    m_baslik = new QLabel(box);
    m_baslik->setObjectName(QStringLiteral("lb_belge"));
    f->addWidget(m_baslik, 3, 0, 1, 4);
    f->setColumnStretch(1, 2);
    f->setColumnStretch(3, 2);

    connect(addButton("bt_sorgula", QStringLiteral("Sorgula")), &QPushButton::clicked, this, &TFrm_Islem_Gecmisi::bt_sorgulaClick);
    connect(addButton("bt_belge_gecmisi", QStringLiteral("Belge Geçmişi")), &QPushButton::clicked, this,
            &TFrm_Islem_Gecmisi::bt_belge_gecmisiClick);
    connect(addButton("bt_belgeyi_ac", QStringLiteral("Belgeyi Aç")), &QPushButton::clicked, this,
            &TFrm_Islem_Gecmisi::bt_belgeyi_acClick);
    addClosingButtons();

    QList<QPair<QVariant, QString>> tables;
    for (const auto& [t, caption] : documents::tableNames())
        tables.append({t, caption});
    // Shows table captions in the "Kayıt" column in place of the raw log names.
    auto* tableLookup = new ui::Lookup(tables, this);
    auto* kinds = new ui::Lookup({{QStringLiteral("E"), QStringLiteral("Ekleme")},
                                  {QStringLiteral("D"), QStringLiteral("Değişiklik")},
                                  {QStringLiteral("S"), QStringLiteral("Silme")}},
                                 this);
    grid()->setColumns({
        GridColumn("ZAMAN", QStringLiteral("Zaman"), ColumnFormat::DateTime).withWidth(135),
        GridColumn("KULLANICI", QStringLiteral("Kullanıcı")).withWidth(100),
        GridColumn("ISTEMCI", QStringLiteral("Kasa / Adres")).withWidth(100),
        GridColumn("SUREC", QStringLiteral("Program")).withWidth(150),
        GridColumn("TABLO", QStringLiteral("Kayıt")).withLookup(tableLookup).withWidth(120),
        GridColumn("EVRAK_NO", QStringLiteral("Evrak / Kod")).withWidth(100),
        GridColumn("ISLEM", QStringLiteral("İşlem")).withLookup(kinds).withWidth(80),
        GridColumn("DEGISEN", QStringLiteral("Değişen Alanlar")).withWidth(160),
        GridColumn("ESKI", QStringLiteral("Eski Değerler")).withWidth(260),
        GridColumn("YENI", QStringLiteral("Yeni Değerler")).withWidth(260),
        GridColumn("KAYIT_ID", QStringLiteral("Kayıt No"), ColumnFormat::Int).withWidth(70),
        GridColumn("BELGE_ID", QStringLiteral("Belge No"), ColumnFormat::Int).withWidth(70),
    });
    grid()->addSummary("ZAMAN", ui::DataGrid::SummaryKind::Count, QStringLiteral("Kayıt : ,0"));
    grid()->setFilterRowVisible(true);
    grid()->setFilterRowHint(QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın."));
    // Activating a row shows the history of that row's document.
    connect(grid(), &ui::DataGrid::rowActivated, this, &TFrm_Islem_Gecmisi::bt_belge_gecmisiClick);
    resize(1200, 640);
}

documents::GecmisFilter TFrm_Islem_Gecmisi::filter() const
{
    documents::GecmisFilter f;
    f.ftarih = m_ftarih->date();
    f.etarih = m_etarih->date();
    // Text filters are trimmed, so a field holding only spaces adds no condition.
    f.kullanici = m_kullanici->text().trimmed();
    f.istemci = m_istemci->text().trimmed();
    f.belgeTablo = m_tablo->currentData().toString();
    f.evrakNo = m_evrakNo->text().trimmed();
    f.islem = m_islem->currentData().toString();
    return f;
}

void TFrm_Islem_Gecmisi::bt_sorgulaClick()
{
    ui::guarded(this, [this] {
        const documents::GecmisFilter f = filter();
        QList<std::pair<QString, int>> docs;
        if (!f.evrakNo.isEmpty()) {
            TFrm_DataModule* dm = TFrm_DataModule::instance();
            // Reads in Tr_List, the same transaction the result dataset uses.
            data::Query q(dm->IBDatabase, dm->Tr_List,
                          QStringLiteral("select distinct belge_tablo, belge_id from islem_gecmisi where evrak_no = :NO"));
            q.setParam(QStringLiteral("NO"), f.evrakNo);
            q.exec();
            // A number reused across years stays readable; the rest is for a narrower search.
            while (q.next() && docs.size() < 200)
                docs.append({q.value(0).toString(), q.value(1).toInt()});
        }
        // The number's document pairs feed gecmisQuery. Clearing the title shows that this list is
        // not a single document's history.
        const documents::GecmisQuery q = documents::gecmisQuery(f, docs);
        m_baslik->clear();
        runSearch(q.sql, q.params);
    });
}

// The number shown is taken from the first row with a non-empty EVRAK_NO. If there is none, "-" is
// shown; for example, "Belge geçmişi: İrsaliye - (kayıt 42)". A table name without a caption is
// shown as it is.
void TFrm_Islem_Gecmisi::showDocument(const QString& belgeTablo, int belgeId)
{
    const documents::GecmisQuery q = documents::belgeGecmisiQuery(belgeTablo, belgeId);
    runSearch(q.sql, q.params);
    QString caption = belgeTablo;
    for (const auto& [t, name] : documents::tableNames())
        if (t == belgeTablo)
            caption = name;
    QString number;
    for (int r = 0; r < result()->rowCount() && number.isEmpty(); ++r)
        number = result()->value(r, QStringLiteral("EVRAK_NO")).toString();
    m_baslik->setText(QStringLiteral("Belge geçmişi: %1 %2 (kayıt %3)")
                          .arg(caption, number.isEmpty() ? QStringLiteral("-") : number)
                          .arg(belgeId));
}

// Needs a current row. Rows with no document table or document id are ignored without a message.
void TFrm_Islem_Gecmisi::bt_belge_gecmisiClick()
{
    if (!haveRow(QStringLiteral("Listede kayıt yok.")))
        return;
    const QString table = currentValue(QStringLiteral("BELGE_TABLO")).toString();
    const QVariant id = currentValue(QStringLiteral("BELGE_ID"));
    if (table.isEmpty() || id.isNull())
        return;
    ui::guarded(this, [&] { showDocument(table, id.toInt()); });
}

// Three outcomes are possible: no document for the row, a deleted document, or the document opened
// read-only.
void TFrm_Islem_Gecmisi::bt_belgeyi_acClick()
{
    if (!haveRow(QStringLiteral("Listede kayıt yok.")))
        return;
    const QString table = currentValue(QStringLiteral("BELGE_TABLO")).toString();
    const QVariant id = currentValue(QStringLiteral("BELGE_ID"));
    const std::optional<store::DocumentTable> doc = documents::documentTable(table);
    if (!doc || id.isNull()) {
        ui::MessageService::info(QStringLiteral("Bu kayıt bir belgeye ait değil; açılacak belge yok."), this);
        return;
    }
    ui::guarded(this, [&] {
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        // The table name comes from our own list above, never from the row's text.
        const bool exists = data::Query::scalar(dm->IBDatabase, dm->Tr_List,
                                                QStringLiteral("select count(*) from %1 where id = :ID").arg(documents::logTable(*doc)),
                                                {{QStringLiteral("ID"), id}})
                                .toInt()
                            > 0;
        // A count of zero means the document row is gone, so the user is pointed to the deletion
        // entry in the log.
        if (!exists) {
            ui::MessageService::info(QStringLiteral("Belge silinmiş; içeriği işlem geçmişindeki silme kaydında duruyor."), this);
            return;
        }
        // A false result from openDocument becomes a warning instead of silence.
        if (!documents::openDocument({*doc, id, documents::OpenMode::View, this}))
            ui::MessageService::warning(QStringLiteral("Bu belgenin penceresi açılamadı."), this);
    });
}

/*
 * Builds and runs the quick-sale reports. The dialog collects a start and end moment, an optional
 * user and, for the profit kinds, a cost method. statement() turns that filter and the report kind
 * into SQL with named parameters, and runReport() gives it to a BackgroundRead. The rows that come
 * back become a memory source named R1 and open the kind's template for preview or design. The
 * profit kinds read from the ftrkz procedure, the others join invoices to their lines. The dialog
 * registers with the report data module when built, so templates can ask for its dates and
 * variables, and unregisters when destroyed.
 */
#include "pos/hsatis_rapor1.h"

#include "data/query.h"
#include "reports/datamodul_rapor.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "report/datasource.h"
#include "ui/backgroundread.h"
#include "ui/datetimeedit.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/turkish.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A sales line's cost at the product's purchase price, VAT added unless that price includes it.
const char* const kSatirMaliyet =
    "carpim_tutar(s.miktar, kart_fiyati(st.alis_fiyat, st.alis_kdv_durum, st.kdv, true))";

// Title and template file of one report kind. kTurler is indexed by kind - 1, so its order must
// follow the kind numbering; the two per-account profit kinds share RpHS5.fr3.
struct Tur {
    const char* baslik;
    const char* sablon;
};
const Tur kTurler[] = {
    {"Günlük Satış Raporu", "RpHS1.fr3"},
    {"Günlük Satış Detaylı Rapor", "RpHS2.fr3"},
    {"Satış Dökümü", "RpHS3.fr3"},
    {"Kar/Zarar Analizi", "RpHS4.fr3"},
    {"Kar/Zarar Analizi (Cari Hesap)", "RpHS5.fr3"},
    {"Kar/Zarar Analizi (Cari Hesap Detaylı)", "RpHS5.fr3"},
    {"Genel Rapor", "RpHS6.fr3"},
};

// Bounds the index into kTurler: a kind outside 1..7 gives an empty title and template instead of
// reading past the array.
bool gecerli(int kind) { return kind >= 1 && kind <= 7; }

// Relies on the profit kinds being consecutive values from KarZarar to KarZararCariDetayli; any
// kind in that range is read through the procedure.
bool karZarar(int kind) { return kind >= TFrm_HSatis_Rapor1::KarZarar && kind <= TFrm_HSatis_Rapor1::KarZararCariDetayli; }

} // namespace

// Keys 1..13 are the cost methods; statement() passes the chosen key to the procedure as the
// YONTEM text. The function-local static is built once, on the first call.
const QList<QPair<QVariant, QString>>& TFrm_HSatis_Rapor1::costMethods()
{
    static const QList<QPair<QVariant, QString>> list{
        {1, QStringLiteral("ORTALAMA ALIŞ")},
        {2, QStringLiteral("ORTALAMA SATIŞ")},
        {3, QStringLiteral("STOK ALIŞ FİYATI")},
        {4, QStringLiteral("STOK SATIŞ FİYATI")},
        {5, QStringLiteral("STOK FİYAT 1")},
        {6, QStringLiteral("STOK FİYAT 2")},
        {7, QStringLiteral("STOK FİYAT 3")},
        {8, QStringLiteral("HIZLI SATIŞ FİYAT")},
        {9, QStringLiteral("EN SON ALIŞ FİYATI")},
        {10, QStringLiteral("ORTALAMA AĞIRLIKLI ALIŞ")},
        {11, QStringLiteral("ORTALAMA AĞIRLIKLI SATIŞ")},
        {12, QStringLiteral("EN UCUZ ALIŞ FİYATI")},
        {13, QStringLiteral("EN PAHALI ALIŞ FİYATI")},
    };
    return list;
}

QString TFrm_HSatis_Rapor1::templateName(int kind)
{
    return gecerli(kind) ? QString::fromLatin1(kTurler[kind - 1].sablon) : QString();
}

QString TFrm_HSatis_Rapor1::reportTitle(int kind)
{
    return gecerli(kind) ? QString::fromUtf8(kTurler[kind - 1].baslik) : QString();
}

TFrm_HSatis_Rapor1::Statement TFrm_HSatis_Rapor1::statement(int kind, const Filter& filtre)
{
    Statement q;
    // Chooses both the source (procedure alias p, or invoice f and line s) and which column names
    // every condition below uses.
    const bool fromProcedure = karZarar(kind);
    // Each date that is filled bounds its side, also when the other one is empty. The
    // date-only condition lets the engine walk the (TIPI, TARIH) index; the exact one
    // compares the moment the sale was started.
    QStringList where;
    // Date and time are added in SQL to give the sale's moment. For a start at 09:30 on some day,
    // the day condition keeps that whole day, and the moment condition then drops a sale from that
    // day at 09:00.
    const QString moment = fromProcedure ? QStringLiteral("p.op_tarih + p.op_saat") : QStringLiteral("f.tarih + f.saat");
    if (filtre.ftarih.isValid()) {
        if (!fromProcedure)
            where << QStringLiteral("f.tarih >= :BAS_GUN");
        where << moment + QStringLiteral(" >= :BAS");
        q.params.insert(QStringLiteral("BAS"), filtre.ftarih);
        if (!fromProcedure)
            q.params.insert(QStringLiteral("BAS_GUN"), filtre.ftarih.date());
    }
    if (filtre.etarih.isValid()) {
        if (!fromProcedure)
            where << QStringLiteral("f.tarih <= :BIT_GUN");
        where << moment + QStringLiteral(" <= :BIT");
        q.params.insert(QStringLiteral("BIT"), filtre.etarih);
        if (!fromProcedure)
            q.params.insert(QStringLiteral("BIT_GUN"), filtre.etarih.date());
    }
    if (!filtre.kullanici.isEmpty()) {
        // The invoice listing joins no lines, so its user filter uses the invoice header's column;
        // the procedure kinds use op_kullanici and the line kinds the line's own user.
        const char* column = kind == SatisDokumu ? "f.kullanici" : fromProcedure ? "p.op_kullanici" : "s.kullanici";
        where << QString::fromLatin1(column) + QStringLiteral(" = :KULLANICI");
        q.params.insert(QStringLiteral("KULLANICI"), filtre.kullanici);
    }
    // The procedure call text names :BAS_GUN and :BIT_GUN, so both are bound for these kinds even
    // when a date is empty, in that case as a null QVariant.
    if (fromProcedure) {
        q.params.insert(QStringLiteral("YONTEM"), QString::number(filtre.maliyet));
        // The procedure keeps the documents of these days only; the exact bounds follow outside.
        q.params.insert(QStringLiteral("BAS_GUN"), filtre.ftarih.isValid() ? QVariant(filtre.ftarih.date()) : QVariant());
        q.params.insert(QStringLiteral("BIT_GUN"), filtre.etarih.isValid() ? QVariant(filtre.etarih.date()) : QVariant());
    }
    // Starts with " and " because every statement below already has a where clause of its own.
    // With both dates set and no user, a line kind gets " and f.tarih >= :BAS_GUN and f.tarih +
    // f.saat >= :BAS and f.tarih <= :BIT_GUN and f.tarih + f.saat <= :BIT".
    const QString cond = where.isEmpty() ? QString() : QStringLiteral(" and ") + where.join(QStringLiteral(" and "));
    const QString maliyet = QString::fromLatin1(kSatirMaliyet);
    const QString lines = QStringLiteral(" from fatura f join fatura_satir s on s.fatura_id = f.id"
                                         " left join stok st on st.id = s.stok_id");
    // Both the invoice and the line type are limited to 80 and 81; the sums below put type 80
    // under CIRO and MALIYET, type 81 under IADE and IADE_MALIYET.
    const QString quick = QStringLiteral(" where f.tipi in (80, 81) and s.tipi in (80, 81)");
    const QString sums = QStringLiteral("coalesce(sum(iif(p.op_tipi = 80, p.op_tutar, 0)), 0) as CIRO, "
                                        "coalesce(sum(iif(p.op_tipi = 81, p.op_tutar, 0)), 0) as IADE, "
                                        "coalesce(sum(iif(p.op_tipi = 80, p.op_maliyet_tutar, 0)), 0) as MALIYET, "
                                        "coalesce(sum(iif(p.op_tipi = 81, p.op_maliyet_tutar, 0)), 0) as IADE_MALIYET");
    const QString procedure = QStringLiteral(" from ftrkz(:YONTEM, :BAS_GUN, :BIT_GUN) p where p.op_tipi in (80, 81)");

    switch (kind) {
    case GunlukSatis:
        // arg() fills every %1 with the line cost expression, so MALIYET and IADE_MALIYET are
        // computed the same way, each for its own line type.
        q.sql = QStringLiteral("select f.tarih as TARIH, "
                               "coalesce(sum(iif(s.tipi = 80, s.kdvli_matrah, 0)), 0) as CIRO, "
                               "coalesce(sum(iif(s.tipi = 81, s.kdvli_matrah, 0)), 0) as IADE, "
                               "coalesce(sum(iif(s.tipi = 80, %1, 0)), 0) as MALIYET, "
                               "coalesce(sum(iif(s.tipi = 81, %1, 0)), 0) as IADE_MALIYET")
                    .arg(maliyet)
                + lines + quick + cond + QStringLiteral(" group by f.tarih order by f.tarih");
        break;
    case GunlukSatisDetayli:
        q.sql = QStringLiteral("select s.*, f.saat as SAAT, f.fis_no as FIS_NO, "
                               "iif(s.tipi = 80, s.kdvli_matrah, 0) as CIRO, iif(s.tipi = 81, s.kdvli_matrah, 0) as IADE, "
                               "st.stok_kodu as STOK_KODU, st.barkod as BARKOD, st.stok_adi as STOK_ADI")
                + lines + quick + cond + QStringLiteral(" order by s.tarih, f.saat, s.id");
        break;
    case SatisDokumu:
        // Header rows only: giris_cikis 2 puts the total in CIRO and 1 puts it in IADE, while any
        // other value leaves both null.
        q.sql = QStringLiteral("select f.*, iif(f.giris_cikis = 2, f.genel_toplam, null) as CIRO, "
                               "iif(f.giris_cikis = 1, f.genel_toplam, null) as IADE, c.unvani as CARI_UNVANI "
                               "from fatura f left join cari c on c.id = f.cari_id where f.tipi in (80, 81)")
                + cond + QStringLiteral(" order by f.tarih, f.id");
        break;
    case KarZarar:
        // One row per day with the procedure's amounts and costs summed; the per-account kind
        // below adds the account title to the grouping.
        q.sql = QStringLiteral("select p.op_tarih as TARIH, ") + sums + procedure + cond
                + QStringLiteral(" group by p.op_tarih order by p.op_tarih");
        break;
    case KarZararCari:
        q.sql = QStringLiteral("select p.op_tarih as TARIH, p.op_cari_unvani as UNVANI, ") + sums + procedure + cond
                + QStringLiteral(" group by p.op_tarih, p.op_cari_unvani order by p.op_tarih, p.op_cari_unvani");
        break;
    case KarZararCariDetayli:
        q.sql = QStringLiteral("select p.*, p.op_tarih as TARIH, p.op_cari_unvani as UNVANI, "
                               "iif(p.op_tipi = 80, p.op_tutar, 0) as CIRO, iif(p.op_tipi = 81, p.op_tutar, 0) as IADE, "
                               "iif(p.op_tipi = 80, p.op_maliyet_tutar, 0) as MALIYET, "
                               "iif(p.op_tipi = 81, p.op_maliyet_tutar, 0) as IADE_MALIYET")
                + procedure + cond + QStringLiteral(" order by p.op_tarih, p.op_cari_unvani, p.op_saat, p.op_id");
        break;
    case GenelRapor:
        q.sql = QStringLiteral("select s.*, s.id as SATIR_ID, f.tarih as FATURA_TARIHI, f.fis_no as FIS_NO, "
                               "c.unvani as UNVANI, iif(s.tipi = 80, s.kdvli_matrah, 0) as SATIS, "
                               "iif(s.tipi = 81, s.kdvli_matrah, 0) as IADE, iif(s.tipi = 80, %1, 0) as MALIYET, "
                               "iif(s.tipi = 81, %1, 0) as IADE_MALIYET, st.stok_adi as STOK_ADI, k.kasa as KASA")
                    .arg(maliyet)
                + lines
                + QStringLiteral(" left join cari c on c.id = s.cari_id left join kasa k on k.id = f.kasa_id") + quick
                + cond + QStringLiteral(" order by f.tarih, c.unvani, s.id");
        break;
    default:
        // An unknown kind leaves the SQL empty, which runReport() takes as nothing to run.
        q.sql.clear();
    }
    return q;
}


TFrm_HSatis_Rapor1::TFrm_HSatis_Rapor1(int kind, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("TFrm_HSatis_Rapor1"));
    setWindowTitle(QStringLiteral("Raporlar"));

    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // The reader gets the main database, or null when the data module isn't there.
    m_reader = new ui::BackgroundRead(dm ? dm->IBDatabase : nullptr, this);

    auto* grid = new QGridLayout;
    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };

    ed_ftarih = new ui::DateTimeEdit(this);
    ed_ftarih->setObjectName(QStringLiteral("ed_ftarih"));
    // Defaults to midnight today; with the end set to now, the first run covers today's sales so
    // far.
    ed_ftarih->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    auto* bt_temizle = new QPushButton(QStringLiteral("Temizle"), this);
    bt_temizle->setObjectName(QStringLiteral("bt_ftarih_temizle"));
    auto* bt_simdi = new QPushButton(QStringLiteral("Şimdi"), this);
    bt_simdi->setObjectName(QStringLiteral("bt_ftarih_simdi"));
    auto* bt_bugun = new QPushButton(QStringLiteral("Bugün"), this);
    bt_bugun->setObjectName(QStringLiteral("bt_ftarih_bugun"));
    // With autoDefault off, focusing one of these buttons doesn't make it the dialog's default
    // button, so Enter isn't taken as its click.
    for (QPushButton* b : {bt_temizle, bt_simdi, bt_bugun})
        b->setAutoDefault(false);
    // An empty start date is invalid, so statement() drops the lower bound.
    connect(bt_temizle, &QPushButton::clicked, this, [this] { ed_ftarih->clearDateTime(); });
    connect(bt_simdi, &QPushButton::clicked, this, [this] { ed_ftarih->setDateTime(QDateTime::currentDateTime()); });
    connect(bt_bugun, &QPushButton::clicked, this,
            [this] { ed_ftarih->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0))); });
    auto* ftarihRow = new QHBoxLayout;
    ftarihRow->addWidget(ed_ftarih, 1);
    ftarihRow->addWidget(bt_temizle);
    ftarihRow->addWidget(bt_simdi);
    ftarihRow->addWidget(bt_bugun);
    grid->addWidget(label(QStringLiteral("Başlangıç Tarihi :")), 0, 0);
    grid->addLayout(ftarihRow, 0, 1);

    ed_etarih = new ui::DateTimeEdit(this);
    ed_etarih->setObjectName(QStringLiteral("ed_etarih"));
    ed_etarih->setDateTime(QDateTime::currentDateTime());
    grid->addWidget(label(QStringLiteral("Bitiş Tarihi :")), 1, 0);
    grid->addWidget(ed_etarih, 1, 1);

    lc_kullanici = new ui::LookupCombo(this);
    lc_kullanici->setObjectName(QStringLiteral("lc_kullanici"));
    lc_kullanici->setClearable(true);
    QList<QPair<QVariant, QString>> users;
    // Users come from the company database only when its module exists and is open; otherwise the
    // list stays empty. Key and text are the same name, so the user filter compares names.
    if (TFrm_DataModule_Firma* firma = TFrm_DataModule_Firma::instance(); firma && firma->IBDatabase->isOpen()) {
        data::Query q(firma->IBDatabase, firma->IBTransaction,
                      QStringLiteral("select distinct adi_soyadi from kullanici where adi_soyadi is not null "
                                     "order by adi_soyadi"));
        q.exec();
        while (q.next())
            users.append({q.value(0), q.value(0).toString()});
    }
    lc_kullanici->setItems(users);
    grid->addWidget(label(QStringLiteral("Kullanıcı :")), 2, 0);
    grid->addWidget(lc_kullanici, 2, 1);

    lc_maliyet = new ui::LookupCombo(this);
    lc_maliyet->setObjectName(QStringLiteral("lc_maliyet"));
    lc_maliyet->setItems(costMethods());
    // The first method, ORTALAMA ALIŞ, is preselected; filter() also falls back to 1 when no key
    // is set.
    lc_maliyet->setKey(1);
    lbl_maliyet = label(QStringLiteral("Maliyet Fiyat :"));
    grid->addWidget(lbl_maliyet, 3, 0);
    grid->addWidget(lc_maliyet, 3, 1);
    // The cost method only means something to the procedure, so it shows only for the profit
    // kinds.
    lbl_maliyet->setVisible(karZarar(m_kind));
    lc_maliyet->setVisible(karZarar(m_kind));

    bt_raporla = new QPushButton(QStringLiteral("Raporla"), this);
    bt_raporla->setObjectName(QStringLiteral("bt_raporla"));
    bt_tasarla = new QPushButton(QStringLiteral("Çıktı Tasarla"), this);
    bt_tasarla->setObjectName(QStringLiteral("bt_tasarla"));
    bt_iptal = new QPushButton(QStringLiteral("İptal"), this);
    bt_iptal->setObjectName(QStringLiteral("bt_iptal"));
    for (QPushButton* b : {bt_raporla, bt_tasarla, bt_iptal})
        b->setAutoDefault(false);
    connect(bt_raporla, &QPushButton::clicked, this, &TFrm_HSatis_Rapor1::bt_raporlaClick);
    connect(bt_tasarla, &QPushButton::clicked, this, &TFrm_HSatis_Rapor1::bt_tasarlaClick);
    connect(bt_iptal, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bt_raporla);
    buttons->addWidget(bt_tasarla);
    buttons->addWidget(bt_iptal);

    auto* title = new QLabel(reportTitle(m_kind), this);
    title->setObjectName(QStringLiteral("lbl_baslik"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(m_reader);
    layout->addLayout(buttons);
    resize(520, 230);

    // Keeps the keyboard order of the form: dates, user, cost method, then the report button.
    setTabOrder(ed_ftarih, ed_etarih);
    setTabOrder(ed_etarih, lc_kullanici);
    setTabOrder(lc_kullanici, lc_maliyet);
    setTabOrder(lc_maliyet, bt_raporla);
    ui::EnterAsTab::install(this);
    ed_ftarih->setFocus();

    // The criteria lambdas capture this and hand over only the date part of each edit; the
    // destructor removes the mark again.
    if (TFrm_DataModule_Rapor* rp = TFrm_DataModule_Rapor::instance()) {
        TFrm_DataModule_Rapor::Criteria c;
        c.startDate = [this] { return ed_ftarih->dateTime().date(); };
        c.endDate = [this] { return ed_etarih->dateTime().date(); };
        c.other = [this](const QString& name) { return variable(name); };
        rp->markReportWindow(this, c);
    }
}

TFrm_HSatis_Rapor1::~TFrm_HSatis_Rapor1()
{
    if (TFrm_DataModule_Rapor* rp = TFrm_DataModule_Rapor::instance())
        rp->unmarkReportWindow(this);
}

// Reads the edits at call time; an empty user box gives an empty string, which statement() treats
// as no user filter.
TFrm_HSatis_Rapor1::Filter TFrm_HSatis_Rapor1::filter() const
{
    Filter f;
    f.ftarih = ed_ftarih->dateTime();
    f.etarih = ed_etarih->dateTime();
    f.kullanici = lc_kullanici->key().toString();
    // A null key means nothing chosen and falls back to method 1.
    f.maliyet = lc_maliyet->key().isNull() ? 1 : lc_maliyet->key().toInt();
    return f;
}

// Answers the template's variable requests by name, case-insensitively, rebuilding the filter on
// each call. An unknown name gives an invalid QVariant; Maliyet_Fiyat is empty outside the profit
// kinds, and an empty date gives an empty text.
QVariant TFrm_HSatis_Rapor1::variable(const QString& name) const
{
    auto is = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    const Filter f = filter();
    if (is("Rapor_Adi"))
        return reportTitle(m_kind);
    if (is("Baslangic_Zamani"))
        return f.ftarih.isValid() ? ui::formatDateTime(f.ftarih) : QString();
    if (is("Bitis_Zamani"))
        return f.etarih.isValid() ? ui::formatDateTime(f.etarih) : QString();
    if (is("Kullanici"))
        return f.kullanici;
    if (is("Maliyet_Fiyat"))
        return karZarar(m_kind) ? lc_maliyet->name() : QString();
    return {};
}

// A profit report over a long period reads for seconds: the rows come from a connection of
// the reader's own, the window stays usable and "Durdur" gives up.
void TFrm_HSatis_Rapor1::runReport(Output output)
{
    // Without the report data module there is nothing to show the rows in, so the click does
    // nothing.
    TFrm_DataModule_Rapor* rp = TFrm_DataModule_Rapor::instance();
    if (!rp)
        return;
    // Typed text counts even when the focus never left the box.
    ed_ftarih->commitTyped();
    ed_etarih->commitTyped();
    // Built only after the typed dates are committed, so the parameters carry what the user sees.
    const Statement q = statement(m_kind, filter());
    if (q.sql.isEmpty())
        return;
    // The callback receives the read rows. They become source R1 next to the company source. A
    // design keeps the dialog open, while a preview that reports success closes it with accept().
    m_reader->start(q.sql, q.params, [this, rp, output](const ui::BackgroundRead::Rows& rows) {
        auto r1 = std::make_shared<report::MemorySource>(rows.fields, rows.rows);
        const TFrm_DataModule_Rapor::Bindings sources{rp->company(), {QStringLiteral("R1"), r1}};
        if (output == Output::Design)
            rp->design(templateName(m_kind), sources, this);
        else if (rp->preview(templateName(m_kind), sources, this))
            accept();
    });
}

// Opens the kind's template filled with the read rows for viewing.
void TFrm_HSatis_Rapor1::bt_raporlaClick() { runReport(Output::Preview); }

// Opens the same template and rows in the designer; the dialog stays open afterwards.
void TFrm_HSatis_Rapor1::bt_tasarlaClick() { runReport(Output::Design); }

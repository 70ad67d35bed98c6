/*
 * Builds the SQL for the stock reports and the criteria window behind them. plan() maps ten modes
 * onto six builders: a product list (1, 9), receipts (2), movements (3, 4), a per-product
 * statement with carried-over quantity and running balance (5), grouped balances (6, 7, 10), and a
 * stock value from a stored procedure (8). The movement builders take their from clause and date
 * expression from movementSource, which changes both when a product criterion is set. The
 * constructor builds five pages from shared field groups and shows the page for the mode.
 * applyPageDefaults resets criteria for modes 7, 8 and 10.
 */
#include "reports/stok_rapor.h"

#include "ui/dateedit.h"

#include <QLineEdit>

using namespace reports;

namespace {

// Lookup sources for the group and depot fields, shared by every page that offers them.
const QString kGroups = QStringLiteral("select * from stok_grup order by pr_name");
const QString kDepots = QStringLiteral("SELECT * from depo order by depo_adi");

// The item criteria every movement page shares.
void itemConditions(Conditions& w, const Criteria& c)
{
    // Used by the list, movement, statement and balance builders; stockValue repeats these filters
    // on the procedure's own column names.
    w.contains(QStringLiteral("stok.stok_kodu"), c.STOK_KODU, width::STOK_KODU);
    w.contains(QStringLiteral("stok.barkod"), c.barkod, width::barkod);
    w.contains(QStringLiteral("stok.stok_adi"), c.STOK_ADI, width::STOK_ADI);
    w.equals(QStringLiteral("stok.stok_grup_id"), c.GRUP_ID);
}

// Every criterion of the movement page but the dates.
void movementConditions(Conditions& w, const Criteria& c)
{
    // The dates are left to the caller, so the statement can apply before() to its opening rows
    // and range() to its movements.
    w.contains(QStringLiteral("cari.unvani"), c.cari, width::cari);
    w.equals(QStringLiteral("stok_hareket.depo_id"), c.depo_id);
    w.types(QStringLiteral("stok_hareket.tipi"), c.tipler);
    w.equals(QStringLiteral("stok_hareket.giris_cikis"), c.giris_cikis);
    itemConditions(w, c);
}

const QString kMovementJoins = QStringLiteral(
    " from stok_hareket"
    " join stok on stok.id = stok_hareket.stok_id"
    " left join cari on cari.id = stok_hareket.cari_id"
    " left join depo on depo.id = stok_hareket.depo_id");

// With a product criterion the few matching products lead and their movements follow through
// the product index; left to itself the optimizer takes the date index and reads a whole year of
// every product's movements to find one product's (seconds on a million movements). The left
// join fixes the order and "+ 0" keeps the date index out.
struct MovementSource {
    // from runs from the from keyword through the joins; date is the expression the caller's date
    // conditions use.
    QString from;
    QString date;
};

MovementSource movementSource(const Criteria& c, Conditions& w)
{
    // The group counts only when it is a valid, non-null value; empty text fields do not count.
    // Example: only a date range and a depot set gives byProduct false, the plain joins, and the
    // bare tarih column.
    const bool byProduct = !c.STOK_KODU.isEmpty() || !c.barkod.isEmpty() || !c.STOK_ADI.isEmpty()
                           || (c.GRUP_ID.isValid() && !c.GRUP_ID.isNull());
    if (!byProduct)
        return {kMovementJoins, QStringLiteral("stok_hareket.tarih")};
    // Leading from stok with a left join gives a product with no movements one row of nulls; this
    // condition drops that row, so the result holds the same movements as the inner join would.
    w.add(QStringLiteral("stok_hareket.id is not null"));
    // Uses the same aliases as kMovementJoins, so select lists and conditions work with either
    // source.
    return {QStringLiteral(" from stok"
                           " left join stok_hareket on stok_hareket.stok_id = stok.id"
                           " left join cari on cari.id = stok_hareket.cari_id"
                           " left join depo on depo.id = stok_hareket.depo_id"),
            QStringLiteral("stok_hareket.tarih + 0")};
}

Statement productList(const Criteria& c)
{
    Params p;
    Conditions w(&p);
    itemConditions(w, c);
    // SIRALA 2 sorts by name; any other value, unset included, sorts by code. Both orders end on
    // stok.id, so equal names or codes keep a fixed order. pxw_turk applies Turkish collation.
    const bool byName = c.SIRALA.toInt() == 2;
    return {QStringLiteral("SELECT stok.*, stok_grup.pr_name from stok"
                           " left join stok_grup on stok.stok_grup_id = stok_grup.pr_id")
                + w.joined(QStringLiteral(" where "))
                + (byName ? QStringLiteral(" order by stok.stok_adi collate pxw_turk, stok.id")
                          : QStringLiteral(" order by stok.stok_kodu collate pxw_turk, stok.id")),
            p.values()};
}

// Receipt headers with depot and account name; the type caption comes from the StokFis list.
Statement receipts(const Criteria& c)
{
    Params p;
    Conditions w(&p);
    w.contains(QStringLiteral("stok_fis.evrak_no"), c.evrak_no, width::evrak_no);
    w.contains(QStringLiteral("cari.unvani"), c.cari, width::cari);
    w.equals(QStringLiteral("stok_fis.depo_id"), c.depo_id);
    w.range(QStringLiteral("stok_fis.tarih"), c.ftarih, c.etarih);
    w.types(QStringLiteral("stok_fis.tipi"), c.tipler);
    w.equals(QStringLiteral("stok_fis.giris_cikis"), c.giris_cikis);
    return {QStringLiteral("SELECT stok_fis.*, depo.depo_adi, cari.unvani, ")
                + typeCaptionSql(QStringLiteral("stok_fis.tipi"), TypeList::StokFis)
                + QStringLiteral(" as tip_adi from stok_fis"
                           " left join depo on depo.id = stok_fis.depo_id"
                           " left join cari on cari.id = stok_fis.cari_id")
                + w.joined(QStringLiteral(" where ")) + QStringLiteral(" order by stok_fis.tarih, stok_fis.id"),
            p.values()};
}

Statement movements(const Criteria& c)
{
    Params p;
    Conditions w(&p);
    // Runs first, because the date range below needs source.date and the product-path condition
    // must be in w.
    const MovementSource source = movementSource(c, w);
    movementConditions(w, c);
    w.range(source.date, c.ftarih, c.etarih);
    // Sorted by code and then stok_id, so products sharing a code stay apart; within a product, by
    // date and id.
    return {QStringLiteral("SELECT stok_hareket.*, depo.depo_adi, cari.unvani,"
                           " stok.stok_adi, stok.stok_kodu, stok.birim, stok.barkod, ")
                + typeCaptionSql(QStringLiteral("stok_hareket.tipi"), TypeList::StokHareket) + QStringLiteral(" as tip_adi")
                + source.from + w.joined(QStringLiteral(" where "))
                + QStringLiteral(" order by stok.stok_kodu collate pxw_turk, stok_hareket.stok_id,"
                                 " stok_hareket.tarih, stok_hareket.id"),
            p.values()};
}

// Each product's carried-over quantity ("DEVİR", before the start date) first, then its
// movements by date and entry, with the running quantity worked out by the database so it is
// right whatever order the rows were entered in.
Statement statement(const Criteria& c)
{
    // One Params shared by both halves of the union, as in the cash statement.
    Params p;
    QString rows;
    // Without a start date there is no opening row, and every running quantity starts from the
    // first movement.
    if (c.ftarih.isValid()) {
        Conditions open(&p);
        // Each half calls movementSource with its own Conditions. With a product criterion, both
        // halves get the not-null test and the "+ 0" date.
        const MovementSource source = movementSource(c, open);
        movementConditions(open, c);
        // Example: start 1 April, and a product has 40 in and 15 out before it. The DEVİR row
        // shows giris 40 and cikis 15, so the first April movement's bakiye continues from 25.
        open.before(source.date, c.ftarih);
        // For union all, columns must match the movement select in position and type. The NULL and
        // 'DEVİR' literals are cast to the dm_kod and dm_metin domains, with tipi, sira and
        // hareket_id all 0.
        rows = QStringLiteral("select stok_hareket.stok_id, cast(%1 as date) as tarih,"
                              " cast(null as dm_kod) as kodu, cast(null as dm_metin) as unvani,"
                              " stok.stok_kodu, stok.barkod, stok.stok_adi, cast('DEVİR' as dm_kod) as evrak_no,"
                              " 0 as tipi, sum(stok_hareket.giris) as giris, sum(stok_hareket.cikis) as cikis,"
                              " sum(stok_hareket.giris_tutar) as giris_tutar, sum(stok_hareket.cikis_tutar) as cikis_tutar,"
                              " 0 as sira, 0 as hareket_id")
                   .arg(p.bind(c.ftarih))
               + source.from + open.joined(QStringLiteral(" where "))
               + QStringLiteral(" group by stok_hareket.stok_id, stok.stok_kodu, stok.barkod, stok.stok_adi"
                                " union all ");
    }
    Conditions w(&p);
    const MovementSource source = movementSource(c, w);
    movementConditions(w, c);
    w.range(source.date, c.ftarih, c.etarih);
    rows += QStringLiteral("select stok_hareket.stok_id, stok_hareket.tarih, cari.kodu, cari.unvani,"
                           " stok.stok_kodu, stok.barkod, stok.stok_adi, stok_hareket.evrak_no, stok_hareket.tipi,"
                           " stok_hareket.giris, stok_hareket.cikis, stok_hareket.giris_tutar, stok_hareket.cikis_tutar,"
                           " 1 as sira, stok_hareket.id as hareket_id")
            + source.from + w.joined(QStringLiteral(" where "));
    // bakiye is a running in-minus-out per product. Ordering by sira puts DEVİR first, then date
    // and movement id, with no time column as the cash statement has. The outer order repeats
    // these keys after code and stok_id.
    return {QStringLiteral("select x.stok_id, x.tarih, x.kodu, x.unvani, x.stok_kodu, x.barkod, x.stok_adi, x.evrak_no,"
                           " x.tipi, x.giris, x.cikis, x.giris_tutar, x.cikis_tutar,"
                           " sum(x.giris - x.cikis) over (partition by x.stok_id order by x.sira, x.tarih, x.hareket_id)"
                           " as bakiye, ")
                + typeCaptionSql(QStringLiteral("x.tipi"), TypeList::StokHareket) + QStringLiteral(" as tip_adi from (")
                + rows
                + QStringLiteral(") x order by x.stok_kodu collate pxw_turk, x.stok_id, x.sira, x.tarih, x.hareket_id"),
            p.values()};
}

// Groups on stok.id and the movement's depot, so a product held in two depots gives two rows. A
// product with no matching movement shows 0 through coalesce.
Statement balances(int mode, const Criteria& c)
{
    Params p;
    Conditions w(&p);
    itemConditions(w, c);
    w.equals(QStringLiteral("stok_hareket.depo_id"), c.depo_id);
    w.types(QStringLiteral("stok_hareket.tipi"), c.tipler);
    // Mode 6 uses the from-to range; modes 7 and 10 pass an empty start and ftarih as the end.
    if (mode == 6)
        w.range(QStringLiteral("stok_hareket.tarih"), c.ftarih, c.etarih);
    else
        w.range(QStringLiteral("stok_hareket.tarih"), QDate(), c.ftarih); // as of one day
    QString having;
    // A null diger counts as 0, which adds no filter. 1 keeps positive stock, 2 stock at or below
    // the product's MINIMUM, 3 at or above maksimum, 4 negative, 5 zero. Both limits are in the
    // group by so that having can read them.
    switch (c.diger.isNull() ? 0 : c.diger.toInt()) {
    case 1: having = QStringLiteral(" having coalesce(sum(stok_hareket.giris - stok_hareket.cikis), 0) > 0"); break;
    case 2: having = QStringLiteral(" having coalesce(sum(stok_hareket.giris - stok_hareket.cikis), 0) <= stok.\"MINIMUM\""); break;
    case 3: having = QStringLiteral(" having coalesce(sum(stok_hareket.giris - stok_hareket.cikis), 0) >= stok.maksimum"); break;
    case 4: having = QStringLiteral(" having coalesce(sum(stok_hareket.giris - stok_hareket.cikis), 0) < 0"); break;
    case 5: having = QStringLiteral(" having coalesce(sum(stok_hareket.giris - stok_hareket.cikis), 0) = 0"); break;
    default: break;
    }
    // Grouped by the product's key: products that share a code or have no movements stay apart.
    return {QStringLiteral("select depo.depo_adi, stok_grup.pr_name, stok.stok_kodu, stok.barkod, stok.uretici_kodu,"
                           " stok.marka, stok.stok_adi, stok.alis_fiyat, stok.satis_fiyat, stok.birim,"
                           " stok.ozelkod1, stok.ozelkod2, stok.ozelkod3,"
                           " coalesce(sum(stok_hareket.giris), 0) as tgiris, coalesce(sum(stok_hareket.cikis), 0) as tcikis,"
                           " coalesce(sum(stok_hareket.giris - stok_hareket.cikis), 0) as mevcut"
                           " from stok"
                           " left join stok_hareket on stok_hareket.stok_id = stok.id"
                           " left join depo on stok_hareket.depo_id = depo.id"
                           " left join stok_grup on stok.stok_grup_id = stok_grup.pr_id")
                + w.joined(QStringLiteral(" where "))
                + QStringLiteral(" group by stok.id, stok_hareket.depo_id, depo.depo_adi, stok_grup.pr_name, stok.stok_kodu,"
                                 " stok.barkod, stok.uretici_kodu, stok.marka, stok.stok_adi, stok.alis_fiyat,"
                                 " stok.satis_fiyat, stok.birim, stok.\"MINIMUM\", stok.maksimum, stok.ozelkod1,"
                                 " stok.ozelkod2, stok.ozelkod3")
                + having + QStringLiteral(" order by stok.stok_adi collate pxw_turk, stok.id, depo.depo_adi"),
            p.values()};
}

// Calls STOKENVANTER with a price kind and a date, then filters the procedure's output columns.
Statement stockValue(const Criteria& c)
{
    Params p;
    // An unset kind becomes 1, and an invalid date is bound as a null typed as QDate. Both are
    // bound before the conditions, so their values come first in p.
    const QString kind = p.bind(c.diger.isNull() ? QVariant(1) : QVariant(c.diger.toInt()));
    const QString date = p.bind(c.ftarih.isValid() ? QVariant(c.ftarih) : QVariant(QMetaType::fromType<QDate>()));
    Conditions w(&p);
    w.contains(QStringLiteral("stokkodu"), c.STOK_KODU, width::STOK_KODU);
    w.contains(QStringLiteral("stokadi"), c.STOK_ADI, width::STOK_ADI);
    w.equals(QStringLiteral("stok_grup_id"), c.GRUP_ID);
    return {QStringLiteral("SELECT * from STOKENVANTER(%1, %2)").arg(kind, date) + w.joined(QStringLiteral(" where ")),
            p.values()};
}

} // namespace

// Window captions per mode; unknown modes give an empty string.
QString TFrm_Stok_Rapor::title(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("Stok Listesi");
    case 2: return QStringLiteral("Stok Fiş Listesi");
    case 3: return QStringLiteral("Stok Hareket-1");
    case 4: return QStringLiteral("Stok Hareket-2");
    case 5: return QStringLiteral("Stok Ekstresi");
    case 6: return QStringLiteral("Stok Bakiye-1");
    case 7: return QStringLiteral("Stok Bakiye-2");
    case 8: return QStringLiteral("Stok Değer");
    case 9: return QStringLiteral("Stok Fiyat Listesi");
    case 10: return QStringLiteral("Stok Sayım Listesi");
    default: return {};
    }
}

// Modes that share a builder differ only in template. 6 and 7 even share that, and differ only in
// the date range balances() applies. An unknown mode returns an empty plan.
ReportPlan TFrm_Stok_Rapor::plan(int mode, const Criteria& c)
{
    switch (mode) {
    case 1: return {QStringLiteral("Rp20.fr3"), productList(c), {}};
    case 9: return {QStringLiteral("Rp27.fr3"), productList(c), {}};
    case 2: return {QStringLiteral("Rp21.fr3"), receipts(c), {}};
    case 3: return {QStringLiteral("Rp22.fr3"), movements(c), {}};
    case 4: return {QStringLiteral("Rp23.fr3"), movements(c), {}};
    case 5: return {QStringLiteral("Rp24.fr3"), statement(c), {}};
    case 6:
    case 7: return {QStringLiteral("Rp25.fr3"), balances(mode, c), {}};
    case 10: return {QStringLiteral("Rp28.fr3"), balances(mode, c), {}};
    case 8: return {QStringLiteral("Rp26.fr3"), stockValue(c), {}};
    default: return {};
    }
}

TFrm_Stok_Rapor::TFrm_Stok_Rapor(int mode, QWidget* parent)
    : CriteriaWindow(QStringLiteral("TFrm_Stok_Rapor"), QStringLiteral("Stok Sorgula"), mode, parent)
{
    // Field groups reused across pages; every page that uses one writes the same Criteria members
    // under the same widget names.
    const auto item = [](Page& pg) {
        pg.text(QStringLiteral("Ürün Kodu"), QStringLiteral("ed_stok_kodu"), &Criteria::STOK_KODU, width::STOK_KODU);
        pg.text(QStringLiteral("Barkod"), QStringLiteral("ed_barkod"), &Criteria::barkod, width::barkod);
        pg.text(QStringLiteral("Ürün Adı"), QStringLiteral("ed_stok_adi"), &Criteria::STOK_ADI, width::STOK_ADI);
        pg.lookup(QStringLiteral("Ürün Grubu"), QStringLiteral("cb_grup"), &Criteria::GRUP_ID, kGroups,
                  QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    };
    const auto dates = [](Page& pg) {
        pg.date(QStringLiteral("Başlangıç Tarihi"), QStringLiteral("ed_ftarih"), &Criteria::ftarih);
        pg.date(QStringLiteral("Bitiş Tarihi"), QStringLiteral("ed_etarih"), &Criteria::etarih);
    };
    const auto depot = [](Page& pg) {
        pg.lookup(QStringLiteral("Depo"), QStringLiteral("cb_depo"), &Criteria::depo_id, kDepots, QStringLiteral("ID"),
                  QStringLiteral("DEPO_ADI"));
    };

    Page liste = addPage(QStringLiteral("stok_liste"));
    item(liste);
    liste.choice(QStringLiteral("Sıralama"), QStringLiteral("cb_sirala"), &Criteria::SIRALA,
                 choiceEntries(ChoiceList::StokSirala));

    Page fis = addPage(QStringLiteral("stok_fis"));
    fis.text(QStringLiteral("Evrak No"), QStringLiteral("ed_evrak_no"), &Criteria::evrak_no, width::evrak_no);
    fis.text(QStringLiteral("Cari Ünvanı"), QStringLiteral("ed_cari"), &Criteria::cari, width::cari);
    depot(fis);
    dates(fis);
    fis.types(QStringLiteral("Fiş Türü"), QStringLiteral("cl_tipler"), TypeList::StokFis);
    fis.choice(QStringLiteral("Giriş/Çıkış"), QStringLiteral("cb_giris_cikis"), &Criteria::giris_cikis,
               choiceEntries(ChoiceList::StokYon));

    Page hareket = addPage(QStringLiteral("stok_hareket"));
    hareket.text(QStringLiteral("Cari Ünvanı"), QStringLiteral("ed_cari"), &Criteria::cari, width::cari);
    depot(hareket);
    dates(hareket);
    hareket.types(QStringLiteral("Hareket Türü"), QStringLiteral("cl_tipler"), TypeList::StokHareket);
    hareket.choice(QStringLiteral("Giriş/Çıkış"), QStringLiteral("cb_giris_cikis"), &Criteria::giris_cikis,
                   choiceEntries(ChoiceList::StokYon));
    // On the movement page the product fields come last; on the list and balance pages they come
    // first.
    item(hareket);

    Page bakiye = addPage(QStringLiteral("stok_bakiye"));
    item(bakiye);
    depot(bakiye);
    bakiye.types(QStringLiteral("Hareket Türü"), QStringLiteral("cl_tipler"), TypeList::StokBakiye);
    // Mode 6 gets a from-to pair. Modes 7 and 10 get a single as-of date plus a disabled end date.
    if (mode == 6) {
        dates(bakiye);
    } else {
        bakiye.date(QStringLiteral("Tarih"), QStringLiteral("ed_ftarih"), &Criteria::ftarih);
        auto* end = bakiye.date(QStringLiteral("Bitiş Tarihi"), QStringLiteral("ed_etarih"), &Criteria::etarih);
        end->setEnabled(false);
    }
    bakiye.choice(QStringLiteral("Sorgu Türü"), QStringLiteral("cb_diger"), &Criteria::diger,
                  choiceEntries(ChoiceList::StokSorguTuru));

    // The value page has no barcode field; its code, name and group match the filters stockValue
    // applies.
    Page deger = addPage(QStringLiteral("Stok_Deger"));
    deger.date(QStringLiteral("Tarih"), QStringLiteral("ed_ftarih"), &Criteria::ftarih);
    deger.choice(QStringLiteral("Fiyat Türü"), QStringLiteral("cb_diger"), &Criteria::diger,
                 choiceEntries(ChoiceList::StokFiyatTuru));
    deger.text(QStringLiteral("Ürün Kodu"), QStringLiteral("ed_stok_kodu"), &Criteria::STOK_KODU, width::STOK_KODU);
    deger.text(QStringLiteral("Ürün Adı"), QStringLiteral("ed_stok_adi"), &Criteria::STOK_ADI, width::STOK_ADI);
    deger.lookup(QStringLiteral("Ürün Grubu"), QStringLiteral("cb_grup"), &Criteria::GRUP_ID, kGroups,
                 QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));

    // The page follows the mode's builder in plan(); an unknown mode shows no page.
    switch (mode) {
    case 1:
    case 9: showPage(QStringLiteral("stok_liste")); break;
    case 2: showPage(QStringLiteral("stok_fis")); break;
    case 3:
    case 4:
    case 5: showPage(QStringLiteral("stok_hareket")); break;
    case 6:
    case 7:
    case 10: showPage(QStringLiteral("stok_bakiye")); break;
    case 8: showPage(QStringLiteral("Stok_Deger")); break;
    default: break;
    }
    // The height follows the size hint left by the pages built above.
    resize(460, sizeHint().height());
}

void TFrm_Stok_Rapor::applyPageDefaults()
{
    // balances() ignores etarih for these modes, so it is cleared to keep no stale value in the
    // criteria.
    if (mode() == 7 || mode() == 10)
        criteria().etarih = QDate(); // the end date is not theirs
    // The stock value starts at today with price kind 1, the same kind stockValue uses when diger
    // is unset.
    if (mode() == 8) {
        criteria().ftarih = QDate::currentDate();
        criteria().diger = 1;
    }
}

/*
 * Builds the SQL text, footer statement and parameters for the stock, account and cash lists. Each
 * builder gathers conditions into Conditions objects that share one ParamSet, so values are bound
 * as parameters, and params.values() hands them all to the Statement. The row statement (sql) and
 * the footer (totalsSql) either share the same from and where text or are joined by totalsOver
 * wrapping the rows. The footer therefore counts and sums the rows the list shows. Direction,
 * debit/credit and form filters add a condition only for their named values.
 */
#include "ledgers/ledgersql.h"

#include "ledgers/conditions.h"
#include "store/codes.h"

namespace ledgers {

namespace {

QString totalsOver(const QString& rows, const QString& sums)
{
    // Wraps a row query as a derived table and counts it. For rows R and sums "coalesce(sum(x), 0)
    // as X" it gives "select count(*) as N, coalesce(sum(x), 0) as X from (R) t".
    return QStringLiteral("select count(*) as N, %1 from (%2) t").arg(sums, rows);
}

} // namespace

// --- stock ---------------------------------------------------------------------------------

Statement stokHareketSql(const StokHareketFilter& f)
{
    Statement s;
    ParamSet params;
    Conditions c(&params);
    c.contains(QStringLiteral("sh.evrak_no"), f.evrakNo, 50);
    c.contains(QStringLiteral("cari.unvani"), f.cari, 200);
    c.equals(QStringLiteral("sh.depo_id"), f.depoId);
    c.between(QStringLiteral("sh.tarih"), f.from, f.to);
    c.in(QStringLiteral("sh.tipi"), f.kinds);
    // Only the two named directions filter; any other value, such as an "all" choice, lists both.
    if (f.girisCikis == codes::GirisCikis::Giris || f.girisCikis == codes::GirisCikis::Cikis)
        c.equals(QStringLiteral("sh.giris_cikis"), f.girisCikis);
    // A valid, non-null product id selects that product alone, and the product text fields are
    // then ignored.
    const bool oneProduct = f.stokId.isValid() && !f.stokId.isNull();
    if (oneProduct) {
        c.equals(QStringLiteral("sh.stok_id"), f.stokId);
    } else {
        c.contains(QStringLiteral("stok.stok_kodu"), f.urunKodu, 50);
        c.contains(QStringLiteral("stok.barkod"), f.barkod, 30);
        c.contains(QStringLiteral("stok.stok_adi"), f.urunAdi, 250);
    }
    // A text condition on the product (or else on the account) is met by few rows of a small
    // table: the search starts there and reaches the movements through their index. The outer
    // join fixes that order (the engine otherwise may read every movement and look up its
    // product); "sh.id is not null" then drops the products and accounts without movements.
    const bool productCondition = !oneProduct && (!f.urunKodu.isEmpty() || !f.barkod.isEmpty() || !f.urunAdi.isEmpty());
    const bool accountCondition = !f.cari.isEmpty();
    QString from;
    // oneProduct rules out the text fields, so with a product id the search starts from the
    // account only if account text is set, or else from the movements.
    if (productCondition) {
        c.add(QStringLiteral("sh.id is not null"));
        from = QStringLiteral(" from stok left outer join stok_hareket sh on (sh.stok_id = stok.id) "
                              "left outer join depo on (depo.id = sh.depo_id) "
                              "left outer join cari on (cari.id = sh.cari_id) ");
    } else if (accountCondition) {
        c.add(QStringLiteral("sh.id is not null"));
        from = QStringLiteral(" from cari left outer join stok_hareket sh on (sh.cari_id = cari.id) "
                              "left outer join depo on (depo.id = sh.depo_id) "
                              "left outer join stok on (stok.id = sh.stok_id) ");
    } else {
        from = QStringLiteral(" from stok_hareket sh left outer join stok on (stok.id = sh.stok_id) "
                              "left outer join depo on (depo.id = sh.depo_id) "
                              "left outer join cari on (cari.id = sh.cari_id) ");
    }
    // The same from and where text feeds both statements, so the footer's count and sums cover
    // exactly the listed rows.
    from += c.joined(QStringLiteral(" where "));
    s.sql = QStringLiteral("select sh.id, sh.islem_yeri, sh.tipi, sh.tarih, sh.evrak_no, stok.barkod, stok.stok_kodu, "
                           "stok.stok_adi, stok.birim, sh.giris, sh.cikis, sh.giris_tutar, sh.cikis_tutar, cari.unvani, "
                           "depo.depo_adi, sh.giris_cikis, sh.miktar, sh.fiyat, sh.tutar, sh.stok_id, sh.depo_id, "
                           "sh.cari_id, sh.stok_ref, sh.irsaliye_ref, sh.fatura_ref")
        + from + QStringLiteral(" order by sh.id");
    // coalesce gives 0 rather than null when no row matches.
    s.totalsSql = QStringLiteral("select count(*) as N, coalesce(sum(sh.giris), 0) as GIRIS, coalesce(sum(sh.cikis), 0) as CIKIS, "
                                 "coalesce(sum(sh.giris_tutar), 0) as GIRIS_TUTAR, "
                                 "coalesce(sum(sh.cikis_tutar), 0) as CIKIS_TUTAR")
        + from;
    s.params = params.values();
    return s;
}

namespace {

// The choice as a condition on an on-hand expression; empty for "all".
QString stokSecim(StokDurumSecim secim, const QString& mevcut)
{
    switch (secim) {
    case StokDurumSecim::Stokta:
        // For example, Stokta with "h.mevcut" gives "h.mevcut > 0"; Tum gives an empty string, and
        // callers then add nothing.
        return mevcut + QStringLiteral(" > 0");
    case StokDurumSecim::Minimum:
        // MINIMUM is double-quoted, so the engine matches it as an upper-case identifier exactly
        // as written.
        return mevcut + QStringLiteral(" <= stok.\"MINIMUM\"");
    case StokDurumSecim::Maksimum:
        return mevcut + QStringLiteral(" >= stok.maksimum");
    case StokDurumSecim::Ekside:
        return mevcut + QStringLiteral(" < 0");
    case StokDurumSecim::Sifir:
        return mevcut + QStringLiteral(" = 0");
    case StokDurumSecim::Tum:
        break;
    }
    return {};
}

void productConditions(Conditions& c, const StokDurumFilter& f)
{
    // Shared by the grouped rows and the products without movements, so both obey the same product
    // filters.
    c.contains(QStringLiteral("stok.stok_kodu"), f.urunKodu, 50);
    c.contains(QStringLiteral("stok.barkod"), f.barkod, 30);
    c.contains(QStringLiteral("stok.stok_adi"), f.urunAdi, 250);
    c.equals(QStringLiteral("stok.stok_grup_id"), f.grupId);
}

} // namespace

Statement stokDurumSql(const StokDurumFilter& f)
{
    Statement s;
    ParamSet params;
    // Only both dates together make the report dated; a single date is ignored by this report.
    const bool dated = f.from.isValid() && f.to.isValid();

    // The movements summed per product and warehouse. Rows without a date count as the oldest:
    // they are in every quantity on hand, so they belong to the opening of any period.
    Conditions moves(&params);
    moves.equals(QStringLiteral("h.depo_id"), f.depoId);
    QString sums;
    if (dated) {
        // For a period from 1 March to 31 March: a 10 February receipt of 5 goes into devir, and a
        // 5 March issue of 2 goes into tcikis. A 2 April row is left out, and mevcut is 5 - 2 = 3.
        // The from placeholder is bound once and reused in all three sums.
        const QString from = params.bind(f.from);
        moves.add(QStringLiteral("(h.tarih <= %1 or h.tarih is null)").arg(params.bind(f.to)));
        const QString before = QStringLiteral("(h.tarih < %1 or h.tarih is null)").arg(from);
        sums = QStringLiteral("sum(iif(%1, h.giris - h.cikis, 0)) as devir, "
                              "sum(iif(%1, 0, h.giris)) as tgiris, "
                              "sum(iif(%1, 0, h.cikis)) as tcikis, ")
                   .arg(before);
    } else {
        // Undated, there is no devir column and every movement counts.
        sums = QStringLiteral("sum(h.giris) as tgiris, sum(h.cikis) as tcikis, ");
    }
    // The rows walk the (product, warehouse) index, so the first of them show at once. The
    // footer needs every group anyway: there reading the table and sorting is several times
    // faster than walking the index ("+ 0" keeps the engine off it).
    const auto groupedBy = [&](const QString& key) {
        // The key is aliased to stok_id, so the outer joins read h.stok_id whether it was grouped
        // by the column or by h.stok_id + 0.
        return QStringLiteral("select %1 as stok_id, h.depo_id, %2sum(h.giris - h.cikis) as mevcut "
                              "from stok_hareket h%3 group by %1, h.depo_id")
            .arg(key, sums, moves.joined(QStringLiteral(" where ")));
    };
    const QString grouped = groupedBy(QStringLiteral("h.stok_id"));

    const QString productColumns =
        QStringLiteral("stok_grup.pr_name, stok.stok_kodu, stok.uretici_kodu, stok.marka, stok.stok_adi, stok.alis_fiyat, "
                       "stok.satis_fiyat, stok.birim, stok.barkod, stok.ozelkod1, stok.ozelkod2, stok.raf, stok.uretici, "
                       "stok.model, stok.\"MINIMUM\", stok.maksimum");
    Conditions outer(&params);
    productConditions(outer, f);
    // The stock choice tests the grouped quantity on hand, after the movements are summed per
    // product and warehouse.
    const QString secim = stokSecim(f.secim, QStringLiteral("h.mevcut"));
    if (!secim.isEmpty())
        outer.add(secim);
    // Driven by the grouped movements (left joins keep that order), so the rows stream out
    // product by product as the engine walks the movements' (product, warehouse) index.
    const QString rowsOf = QStringLiteral("select depo.depo_adi, %1, h.stok_id, h.depo_id, %2h.tgiris, h.tcikis, h.mevcut "
                                  "from (%3) h "
                                  "left outer join stok on (stok.id = h.stok_id) "
                                  "left outer join depo on (depo.id = h.depo_id) "
                                  "left outer join stok_grup on (stok_grup.pr_id = stok.stok_grup_id)%4");
    // The devir column appears only when dated, in step with the sums above.
    const QString devir = dated ? QStringLiteral("h.devir, ") : QString();
    const QString where = outer.joined(QStringLiteral(" where "));
    QString rows = rowsOf.arg(productColumns, devir, grouped, where);
    QString totalRows = rowsOf.arg(productColumns, devir, groupedBy(QStringLiteral("h.stok_id + 0")), where);

    // A product without movements is one row with no warehouse and zeros, unless a warehouse
    // or a period asks for movements.
    if (!dated && (!f.depoId.isValid() || f.depoId.isNull())) {
        // With no dates and no warehouse, a product that never moved shows once, with a null
        // warehouse and zeros. With a warehouse chosen it is left out.
        Conditions idle(&params);
        productConditions(idle, f);
        idle.add(QStringLiteral("not exists (select 1 from stok_hareket x where x.stok_id = stok.id)"));
        const QString zero = QStringLiteral("cast(0 as numeric(18,4))");
        // The choice is tested against zero, so Sifir keeps these products and Stokta and Ekside
        // drop them. Minimum and Maksimum compare 0 with the product's limits.
        const QString idleSecim = stokSecim(f.secim, zero);
        if (!idleSecim.isEmpty())
            idle.add(idleSecim);
        // The columns line up with rowsOf on the undated path: warehouse name, product columns,
        // stok_id and warehouse id, then zero for tgiris, tcikis and mevcut. There is no devir
        // column here.
        const QString idleRows = QStringLiteral(" union all select cast(null as varchar(100)), %1, stok.id, cast(null as integer), "
                                                "%2, %2, %2 from stok "
                                                "left outer join stok_grup on (stok_grup.pr_id = stok.stok_grup_id)%3")
                                     .arg(productColumns, zero, idle.joined(QStringLiteral(" where ")));
        rows += idleRows;
        totalRows += idleRows;
    }
    s.sql = rows;
    // The footer sums devir only when dated, matching the columns the rows carry.
    s.totalsSql = totalsOver(totalRows, QStringLiteral("%1coalesce(sum(tgiris), 0) as TGIRIS, coalesce(sum(tcikis), 0) as TCIKIS, "
                                                  "coalesce(sum(mevcut), 0) as MEVCUT")
                                       .arg(dated ? QStringLiteral("coalesce(sum(devir), 0) as DEVIR, ") : QString()));
    s.params = params.values();
    return s;
}

// --- accounts ------------------------------------------------------------------------------

namespace {

// The accounts first, their movements through the index on the account key (the outer join
// fixes that order; "h.id is not null" leaves out accounts without movements).
const QLatin1String kAccountMovements(" from cari c left outer join cari_hareket h on (h.cari_id = c.id)");

void accountConditions(Conditions& c, const CariHareketFilter& f)
{
    // A chosen account id takes the place of the title text. Either way, the null test below drops
    // accounts without movements.
    if (f.cariId.isValid() && !f.cariId.isNull())
        c.equals(QStringLiteral("c.id"), f.cariId);
    else
        c.contains(QStringLiteral("c.unvani"), f.cari, 200);
    c.add(QStringLiteral("h.id is not null"));
}

// Conditions on one movement row, on the columns of `a` (an alias).
void rowConditions(Conditions& c, const CariHareketFilter& f, const QString& a, bool withDates)
{
    // withDates is false for the carried-in rows, whose dates are limited separately to before the
    // period.
    c.contains(a + QStringLiteral(".evrak_no"), f.evrakNo, 50);
    if (withDates)
        c.between(a + QStringLiteral(".tarih"), f.from, f.to);
    c.between(a + QStringLiteral(".vade_tarihi"), f.vadeFrom, f.vadeTo);
    c.in(a + QStringLiteral(".tipi"), f.kinds);
    // Only debit or credit filter; any other value lists both.
    if (f.borcAlacak == codes::BorcAlacak::Borc || f.borcAlacak == codes::BorcAlacak::Alacak)
        c.equals(a + QStringLiteral(".borc_alacak"), f.borcAlacak);
    c.contains(a + QStringLiteral(".aciklama"), f.aciklama, 250);
}

} // namespace

Statement cariHareketSql(const CariHareketFilter& f)
{
    Statement s;
    ParamSet params;
    const bool dated = f.from.isValid() && f.to.isValid();

    // Opening and carried-over receipts come first within their day, whenever they were typed.
    const QString acilis = QStringLiteral("iif(h.islem_yeri = %1 and h.tipi in (%2, %3, %4, %5), 0, 1)")
                               .arg(codes::IslemYeri::Cari::CariFis)
                               .arg(codes::CariFisTipi::AcilisBorc)
                               .arg(codes::CariFisTipi::AcilisAlacak)
                               .arg(codes::CariFisTipi::DevirBorc)
                               .arg(codes::CariFisTipi::DevirAlacak);
    Conditions accounts(&params);
    accountConditions(accounts, f);
    // The balance runs over all of an account's rows, in the statement's order; the row
    // filters apply afterwards, so BAKIYE stays the account's balance after the row whatever
    // else is hidden.
    const QString all =
        QStringLiteral("select h.id, h.cari_id, h.tarih, h.evrak_no, h.borc, h.alacak, h.vade_tarihi, h.islem_yeri, "
                       "h.tipi, h.aciklama, h.borc_alacak, h.cari_fis_id, h.fatura_id, h.kasa_fis_id, c.kodu, c.unvani, "
                       "1 as sira, %1 as acilis, "
                       "sum(h.borc - h.alacak) over (partition by h.cari_id order by h.tarih, %1, h.id) as bakiye"
                       "%2%3")
            .arg(acilis, kAccountMovements, accounts.joined(QStringLiteral(" where ")));
    Conditions shown(&params);
    rowConditions(shown, f, QStringLiteral("x"), true);
    // The row filters, dates included, apply here to x, outside the running sum, so hidden and
    // earlier rows still count toward each shown row's balance. An account with 100 debit on 2
    // January and 30 credit on 5 January gets bakiye 100, then 70. If a kind filter hides the 2
    // January row, 70 still shows on 5 January. acilis is 0 for the four opening and carried-over
    // receipt kinds and 1 otherwise, so those kinds sort first within their date.
    QString rows = QStringLiteral("select x.* from (%1) x%2").arg(all, shown.joined(QStringLiteral(" where ")));

    if (dated) {
        Conditions carried(&params);
        accountConditions(carried, f);
        // The first date is bound once and used both as the carried row's date and as the cut-off.
        const QString first = params.bind(f.from);
        // Undated rows sort first in the running balance, so they are carried too.
        carried.add(QStringLiteral("(h.tarih < %1 or h.tarih is null)").arg(first));
        // What is carried in is what the rows are filtered by, so that a kind's statement over a
        // period adds up to the same as without the period.
        rowConditions(carried, f, QStringLiteral("h"), false);
        // Filtered by more than the dates, the statement carries only the accounts it shows.
        Conditions other(&params);
        // Built on alias y to learn whether any row filter besides the dates is set. When none is,
        // every account with earlier rows gets a carried row.
        rowConditions(other, f, QStringLiteral("y"), false);
        if (!other.isEmpty()) {
            Conditions inRange(&params);
            inRange.between(QStringLiteral("y.tarih"), f.from, f.to);
            carried.add(QStringLiteral("exists (select 1 from cari_hareket y where y.cari_id = h.cari_id%1%2)")
                            .arg(inRange.joined(QStringLiteral(" and ")), other.joined(QStringLiteral(" and "))));
        }
        // One row per account. The carried sum goes to borc when positive and to alacak when
        // negative, so -40 gives borc 0, alacak 40 and bakiye -40. Its 19 columns follow the
        // select above. sira 0 and acilis 0 put it at the head of its account, and its aciklama is
        // 'DEVİR'.
        rows += QStringLiteral(
                    " union all select cast(null as integer), h.cari_id, cast(%1 as date), cast(null as varchar(50)), "
                    "iif(sum(h.borc - h.alacak) > 0, sum(h.borc - h.alacak), 0), "
                    "iif(sum(h.borc - h.alacak) < 0, -sum(h.borc - h.alacak), 0), "
                    "cast(null as date), cast(null as integer), cast(null as integer), cast('DEVİR' as varchar(250)), "
                    "cast(null as integer), cast(null as integer), cast(null as integer), cast(null as integer), "
                    "c.kodu, c.unvani, 0, 0, sum(h.borc - h.alacak)%2%3 group by h.cari_id, c.kodu, c.unvani")
                    .arg(first, kAccountMovements, carried.joined(QStringLiteral(" where ")));
    }
    // Accounts sort by title, then id, so two accounts with the same title don't interleave.
    // Within an account the order is the carried row, then date, then opening kinds first, then
    // id.
    s.sql = QStringLiteral("select * from (%1) r order by r.unvani, r.cari_id, r.sira, r.tarih, r.acilis, r.id").arg(rows);
    // The footer sums the same rows, carried rows included, so BORC and ALACAK contain the amounts
    // carried in.
    s.totalsSql = totalsOver(rows, QStringLiteral("coalesce(sum(borc), 0) as BORC, coalesce(sum(alacak), 0) as ALACAK, "
                                                  "coalesce(sum(borc - alacak), 0) as FARK"));
    s.params = params.values();
    return s;
}

Statement cariBakiyeSql(const CariBakiyeFilter& f)
{
    Statement s;
    ParamSet params;
    // dated needs both dates; only then are accounts without a movement in the range left out.
    const bool dated = f.from.isValid() && f.to.isValid();
    Conditions range(&params);
    range.between(QStringLiteral("h.tarih"), f.from, f.to);
    const QString inRange = range.joined(QStringLiteral(" and "));
    // One account per row, by its key, whatever codes or titles it shares with another.
    const auto sum = [&](const QString& what) {
        // coalesce shows 0 for an account with no movements in the range, rather than null.
        return QStringLiteral("coalesce((select sum(%1) from cari_hareket h where h.cari_id = cari.id%2), 0)").arg(what, inRange);
    };
    Conditions c(&params);
    c.contains(QStringLiteral("cari.kodu"), f.kodu, 50);
    c.contains(QStringLiteral("cari.unvani"), f.adi, 250);
    c.equals(QStringLiteral("cari.cari_grup_id"), f.grupId);
    if (dated)
        c.add(QStringLiteral("exists (select 1 from cari_hareket h where h.cari_id = cari.id%1)").arg(inRange));
    const QString bakiye = sum(QStringLiteral("h.borc - h.alacak"));
    // The choice tests the balance within the range: Alacak keeps negative balances, Borc positive
    // ones and Sifir zero.
    switch (f.secim) {
    case CariBakiyeSecim::Alacak:
        c.add(bakiye + QStringLiteral(" < 0"));
        break;
    case CariBakiyeSecim::Borc:
        c.add(bakiye + QStringLiteral(" > 0"));
        break;
    case CariBakiyeSecim::Sifir:
        c.add(bakiye + QStringLiteral(" = 0"));
        break;
    case CariBakiyeSecim::Tum:
        break;
    }
    const QString rows = QStringLiteral("select cari.id, cari_grup.pr_name, cari.kodu, cari.unvani, cari.telefon_1, "
                                        "%1 as tborc, %2 as talacak, %3 as bakiye from cari "
                                        "left outer join cari_grup on (cari_grup.pr_id = cari.cari_grup_id)%4")
                             .arg(sum(QStringLiteral("h.borc")), sum(QStringLiteral("h.alacak")), bakiye,
                                  c.joined(QStringLiteral(" where ")));
    // Ordered by code, then by id, so accounts with the same code keep a fixed order.
    s.sql = rows + QStringLiteral(" order by cari.kodu, cari.id");

    // The footer in one pass over the movements (grouped per account) plus the accounts without
    // any, rather than three look-ups for each account.
    Conditions moved(&params);
    moved.contains(QStringLiteral("cari.kodu"), f.kodu, 50);
    moved.contains(QStringLiteral("cari.unvani"), f.adi, 250);
    moved.equals(QStringLiteral("cari.cari_grup_id"), f.grupId);
    // Repeats the list's account filters and range so the footer covers the same accounts; here
    // the range sits in the grouped query's where instead of in each sum.
    moved.between(QStringLiteral("h.tarih"), f.from, f.to);
    QString having;
    const QString sign = QStringLiteral("sum(h.borc - h.alacak)");
    // The same choice as the list, applied with having to each account's grouped balance.
    switch (f.secim) {
    case CariBakiyeSecim::Alacak:
        having = QStringLiteral(" having %1 < 0").arg(sign);
        break;
    case CariBakiyeSecim::Borc:
        having = QStringLiteral(" having %1 > 0").arg(sign);
        break;
    case CariBakiyeSecim::Sifir:
        having = QStringLiteral(" having %1 = 0").arg(sign);
        break;
    case CariBakiyeSecim::Tum:
        break;
    }
    QString parts = QStringLiteral("select h.cari_id, sum(h.borc) as tborc, sum(h.alacak) as talacak "
                                   "from cari_hareket h join cari on (cari.id = h.cari_id)%1 group by h.cari_id%2")
                        .arg(moved.joined(QStringLiteral(" where ")), having);
    // Accounts without movements have a zero balance. They join the footer only for Tum or Sifir,
    // and only when undated, since a range already requires a movement in it. Each adds 1 to N and
    // zero to the sums.
    if (!dated && (f.secim == CariBakiyeSecim::Tum || f.secim == CariBakiyeSecim::Sifir)) {
        Conditions idle(&params);
        idle.contains(QStringLiteral("cari.kodu"), f.kodu, 50);
        idle.contains(QStringLiteral("cari.unvani"), f.adi, 250);
        idle.equals(QStringLiteral("cari.cari_grup_id"), f.grupId);
        idle.add(QStringLiteral("not exists (select 1 from cari_hareket h where h.cari_id = cari.id)"));
        parts += QStringLiteral(" union all select cari.id, cast(0 as numeric(18,2)), cast(0 as numeric(18,2)) from cari%1")
                     .arg(idle.joined(QStringLiteral(" where ")));
    }
    // N counts accounts here, one per grouped or idle row.
    s.totalsSql = totalsOver(parts, QStringLiteral("coalesce(sum(tborc), 0) as TBORC, coalesce(sum(talacak), 0) as TALACAK, "
                                                   "coalesce(sum(tborc - talacak), 0) as BAKIYE"));
    s.params = params.values();
    return s;
}

// --- cash ----------------------------------------------------------------------------------

Statement kasaHareketSql(const KasaHareketFilter& f)
{
    Statement s;
    ParamSet params;
    Conditions c(&params);
    c.contains(QStringLiteral("kh.evrak_no"), f.evrakNo, 50);
    c.contains(QStringLiteral("cari.unvani"), f.cari, 200);
    c.between(QStringLiteral("kh.tarih"), f.from, f.to);
    c.between(QStringLiteral("kh.vade_tarihi"), f.vadeFrom, f.vadeTo);
    c.in(QStringLiteral("kh.tipi"), f.kinds);
    // Only Gelir or Gider filter; any other value, such as the 0 that the ledger's "Tümü" yields,
    // lists both.
    if (f.girisCikis == codes::GirisCikis::Gelir || f.girisCikis == codes::GirisCikis::Gider)
        c.equals(QStringLiteral("kh.giris_cikis"), f.girisCikis);
    // An empty form of payment adds no condition.
    if (!f.islemSekli.isEmpty())
        c.equals(QStringLiteral("kh.islem_sekli"), f.islemSekli);
    c.equals(QStringLiteral("kh.kasa_id"), f.kasaId);
    c.equals(QStringLiteral("kh.islem_turu"), f.islemTuru);
    c.contains(QStringLiteral("kh.aciklama"), f.aciklama, 250);
    // With account text the account join is inner, since the title condition can only match rows
    // that have an account. Without it, an outer join keeps movements that have none.
    const QString from = QStringLiteral(" from kasa_hareket kh "
                                        "%1 cari on (cari.id = kh.cari_id) "
                                        "left outer join kasa on (kasa.id = kh.kasa_id) "
                                        "left outer join kasa_islem_turu on (kasa_islem_turu.id = kh.islem_turu) ")
                             .arg(f.cari.isEmpty() ? QStringLiteral("left outer join") : QStringLiteral("join"))
        + c.joined(QStringLiteral(" where "));
    s.sql = QStringLiteral("select kh.id, kh.evrak_no, kh.tarih, kh.saat, cari.kodu, cari.unvani, kh.vade_tarihi, kh.tipi, "
                           "kh.aciklama, kasa.kasa, kh.tutar, kh.gelir_tutar, kh.gider_tutar, kh.giris_cikis, "
                           "kasa_islem_turu.islem_turu as islem_turu1, kh.islem_sekli, kh.kasa_id, kh.cari_id, "
                           "kh.islem_turu, kh.kasa_fis_id, kh.islem_yeri, kh.fatura_id")
        + from + QStringLiteral(" order by kh.id");
    // Same from and where as the rows, so N, GELIR_TUTAR, GIDER_TUTAR and FARK cover exactly the
    // listed movements.
    s.totalsSql = QStringLiteral("select count(*) as N, coalesce(sum(kh.gelir_tutar), 0) as GELIR_TUTAR, "
                                 "coalesce(sum(kh.gider_tutar), 0) as GIDER_TUTAR, "
                                 "coalesce(sum(kh.gelir_tutar - kh.gider_tutar), 0) as FARK")
        + from;
    s.params = params.values();
    return s;
}

Statement kasaBakiyeSql(const KasaBakiyeFilter& f)
{
    Statement s;
    ParamSet params;
    Conditions c(&params);
    c.equals(QStringLiteral("kasa.id"), f.kasaId);
    // Conditions on movement columns sit in the where after the outer join. When any of them is
    // added, a cash box without a matching movement drops out. With none, the box stays with zero
    // sums.
    c.between(QStringLiteral("kh.tarih"), f.from, f.to);
    c.in(QStringLiteral("kh.tipi"), f.kinds);
    if (f.girisCikis == codes::GirisCikis::Gelir || f.girisCikis == codes::GirisCikis::Gider)
        c.equals(QStringLiteral("kh.giris_cikis"), f.girisCikis);
    if (!f.islemSekli.isEmpty())
        c.equals(QStringLiteral("kh.islem_sekli"), f.islemSekli);
    c.equals(QStringLiteral("kh.islem_turu"), f.islemTuru);
    QString having;
    const QString bakiye = QStringLiteral("coalesce(sum(kh.gelir_tutar - kh.gider_tutar), 0)");
    // Gider keeps boxes with a negative balance, Gelir positive ones and Sifir zero. For example,
    // 500 in and 700 out gives bakiye -200, which Gider keeps.
    switch (f.secim) {
    case KasaBakiyeSecim::Gider:
        having = QStringLiteral(" having %1 < 0").arg(bakiye);
        break;
    case KasaBakiyeSecim::Gelir:
        having = QStringLiteral(" having %1 > 0").arg(bakiye);
        break;
    case KasaBakiyeSecim::Sifir:
        having = QStringLiteral(" having %1 = 0").arg(bakiye);
        break;
    case KasaBakiyeSecim::Tum:
        break;
    }
    const QString rows = QStringLiteral("select kasa.id, kasa.kasa, coalesce(sum(kh.gelir_tutar), 0) as tgelir, "
                                        "coalesce(sum(kh.gider_tutar), 0) as tgider, %1 as bakiye from kasa "
                                        "left outer join kasa_hareket kh on (kh.kasa_id = kasa.id)%2 "
                                        "group by kasa.id, kasa.kasa%3")
                             .arg(bakiye, c.joined(QStringLiteral(" where ")), having);
    s.sql = rows + QStringLiteral(" order by kasa.kasa, kasa.id");
    // The footer wraps the grouped rows, so N counts cash boxes and BAKIYE is the sum of their
    // balances.
    s.totalsSql = totalsOver(rows, QStringLiteral("coalesce(sum(tgelir), 0) as TGELIR, coalesce(sum(tgider), 0) as TGIDER, "
                                                  "coalesce(sum(bakiye), 0) as BAKIYE"));
    s.params = params.values();
    return s;
}

} // namespace ledgers

/*
 * Writes a paid quick sale straight into the database through the caller's database and
 * transaction, so the test's rows take part in whatever that transaction holds. nextId draws a key
 * from a named generator, so the header id is known before the lines and payments that refer to it
 * are inserted. writeQuickSale fixes one movement direction from the sale type and writes that
 * same direction on the header, the lines and the payments. It returns the header id. stokId turns
 * a product code into its key for building SaleLine values.
 */
#pragma once
// Paid quick sales written the way the counter writes them: the header, its lines (header
// copies, then product, quantity and price), one payment row per means of payment. The
// database works out the amounts and the movements.
#include "data/query.h"
#include "data/transaction.h"
#include "store/codes.h"

#include <QDateTime>
#include <QList>

namespace testsupport {

struct SaleLine {
    int stok;
    double miktar;
    double fiyat;
};

struct SalePayment {
    int tipi;      // codes::OdemeTipi
    double tutar;
    int kasa = 1;  // 0: none
};

// Defaults to a plain quick sale for cari 1; only tipi decides whether writeQuickSale records it
// as an entry or an exit.
struct QuickSale {
    int tipi = codes::Tipi::HizliSatis;
    QDateTime an;  // when the sale was started
    QString kullanici;
    int cari = 1;
    QString fisNo;
    QList<SaleLine> satirlar;
    QList<SalePayment> odemeler;
};

// Advances the named generator by one inside `tr` and returns the new value. The name is placed
// into the statement text rather than bound, and each call here passes a literal generator name.
inline int nextId(data::Database* db, data::Transaction* tr, const char* generator)
{
    return data::Query::scalar(db, tr, QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(QLatin1String(generator)))
        .toInt();
}

inline int writeQuickSale(data::Database* db, data::Transaction* tr, const QuickSale& s)
{
    // A quick-sale return (HizliSatisIade) is an entry (Giris); every other type, the default
    // HizliSatis included, is an exit (Cikis).
    const int gc = s.tipi == codes::Tipi::HizliSatisIade ? codes::GirisCikis::Giris : codes::GirisCikis::Cikis;
    // Drawn first so every line and payment row can carry it as fatura_id.
    const int id = nextId(db, tr, "gen_fatura_id");
    data::Query::execute(db, tr,
                         "insert into fatura (id, tipi, giris_cikis, islem_yeri, cari_id, tarih, saat, fis_no, kullanici) "
                         "values (:ID, :T, :G, 2, :C, :D, :S, :F, :K)",
                         {{"ID", id}, {"T", s.tipi}, {"G", gc}, {"C", s.cari}, {"D", s.an.date()}, {"S", s.an.time()},
                          {"F", s.fisNo}, {"K", s.kullanici}});
    for (const SaleLine& l : s.satirlar) {
        // Each line gets its own key first because the update below finds the row by that key.
        const int line = nextId(db, tr, "gen_fatura_satir_id");
        data::Query::execute(db, tr,
                             "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, tarih, cari_id, kullanici) "
                             "values (:ID, :F, :T, :G, :D, :C, :K)",
                             {{"ID", line}, {"F", id}, {"T", s.tipi}, {"G", gc}, {"D", s.an.date()}, {"C", s.cari},
                              {"K", s.kullanici}});
        // The insert carries only copies of header fields; product, depot 1, quantity and price
        // are set by this separate update of the row just inserted.
        data::Query::execute(db, tr,
                             "update fatura_satir set stok_id = :S, depo_id = 1, miktar = :M, fiyat = :P where id = :ID",
                             {{"ID", line}, {"S", l.stok}, {"M", l.miktar}, {"P", l.fiyat}});
    }
    // Payment ids come from gen_kapali_fatura_id inside the insert itself. Kasa 0 is written as
    // NULL. The amount always goes into tutar, and by direction also into tutar_gelir for an exit
    // or tutar_gider for an entry, the other staying NULL. Example: 50.00 paid on a HizliSatis
    // gives tutar 50, tutar_gelir 50 and tutar_gider NULL.
    for (const SalePayment& p : s.odemeler)
        data::Query::execute(db, tr,
                             "insert into kapali_fatura (id, fatura_id, tipi, cari_id, kasa_id, kullanici, fis_no, tarih, saat, "
                             "giris_cikis, tutar, tutar_gelir, tutar_gider) "
                             "values (gen_id(gen_kapali_fatura_id, 1), :F, :T, :C, :K, :U, :N, :D, :S, :G, :A, :GE, :GI)",
                             {{"F", id}, {"T", p.tipi}, {"C", s.cari}, {"K", p.kasa ? QVariant(p.kasa) : QVariant()},
                              {"U", s.kullanici}, {"N", s.fisNo}, {"D", s.an.date()}, {"S", s.an.time()}, {"G", gc},
                              {"A", p.tutar}, {"GE", gc == codes::GirisCikis::Cikis ? QVariant(p.tutar) : QVariant()},
                              {"GI", gc == codes::GirisCikis::Giris ? QVariant(p.tutar) : QVariant()}});
    return id;
}

// The key of a product by its code.
inline int stokId(data::Database* db, data::Transaction* tr, const QString& kod)
{
    // The scalar is converted with toInt, so a result that is not a number comes back as 0.
    return data::Query::scalar(db, tr, "select id from stok where stok_kodu = :K", {{"K", kod}}).toInt();
}

} // namespace testsupport

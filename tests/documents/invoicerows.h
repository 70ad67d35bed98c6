/*
 * Writes the demo company's cards and invoices straight into the database with SQL, as committed
 * rows other connections can read. open() must come first. It opens the report fixture, stops the
 * run if the users table has no administrator, points settings at a temporary folder, and creates
 * the one transaction every helper uses. scalar and exec commit after each statement. newId draws
 * keys from generators, addInvoice writes the header, and addLine copies the header's fields into
 * each line with an insert-select.
 */
#pragma once
// The demo company opened as after login, with invoices written the way the editors write
// them: header and lines as rows, every amount left to the database's rules.
#include "reports/fixture.h"

#include "data/query.h"
#include "data/transaction.h"
#include "store/codes.h"
#include "store/settings.h"

#include <QDate>
#include <QTime>
#include <memory>

struct InvoiceRows {
    testsupport::ReportFixture fx;
    std::unique_ptr<data::Transaction> tr; // committed writes, as another seat's
    // The temporary settings folder lives as long as the fixture, so the path given to
    // setSettingsDir stays valid for the whole test.
    QTemporaryDir ayarlar;

    void open()
    {
        fx.open();
        fx.firma->Tbl_Kullanicilar->open();
        // locate also leaves the users table positioned on the administrator's row.
        if (!fx.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")))
            qFatal("no administrator in the demo folder");
        store::setSettingsDir(ayarlar.path());
        tr = std::make_unique<data::Transaction>(fx.dm->IBDatabase);
    }

    QVariant scalar(const QString& sql, const QVariantMap& params = {})
    {
        const QVariant v = data::Query::scalar(fx.dm->IBDatabase, tr.get(), sql, params);
        tr->commit();
        return v;
    }
    void exec(const QString& sql, const QVariantMap& params = {})
    {
        data::Query::execute(fx.dm->IBDatabase, tr.get(), sql, params);
        tr->commit();
    }
    int newId(const char* generator)
    {
        // gen_id(g, 1) advances the generator and returns the new value. The commit in scalar
        // makes that number taken even if the following insert fails.
        return scalar(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(QLatin1String(generator))).toInt();
    }
    int addGroup(const char* table, const QString& name)
    {
        // Only "stok_grup" uses the stock-group generator; any other table name takes the
        // account-group one.
        const int id = newId(table == QByteArray("stok_grup") ? "GEN_STOK_GRUP_ID" : "GEN_CARI_GRUP_ID");
        exec(QStringLiteral("insert into %1 (pr_id, pr_name) values (:ID, :N)").arg(QLatin1String(table)),
             {{"ID", id}, {"N", name}});
        return id;
    }
    int addAccount(const QString& title, const QString& code, const QVariant& group = {})
    {
        const int id = newId("GEN_CARI_ID");
        exec("insert into cari (id, kodu, unvani, cari_grup_id, adres, vergi_dairesi, vergi_no) "
             "values (:ID, :K, :U, :G, 'Çarşı Mah. Öğretmenler Sk. 5', 'Göztepe', '9876543210')",
             {{"ID", id}, {"K", code}, {"U", title}, {"G", group}});
        return id;
    }
    int addProduct(const QString& name, const QString& code, const QVariant& group = {}, double kdv = 20)
    {
        const int id = newId("GEN_STOK_ID");
        exec("insert into stok (id, stok_kodu, stok_adi, stok_grup_id, birim, kdv) values (:ID, :K, :A, :G, 'Adet', :KDV)",
             {{"ID", id}, {"K", code}, {"A", name}, {"G", group}, {"KDV", kdv}});
        return id;
    }

    struct Head {
        Head(int tipi, int girisCikis, QDate tarih, QString evrakNo, QVariant cariId, QString teslimEden = {},
             QString teslimAlan = {})
            : tipi(tipi), girisCikis(girisCikis), tarih(tarih), evrakNo(std::move(evrakNo)), cariId(std::move(cariId)),
              teslimEden(std::move(teslimEden)), teslimAlan(std::move(teslimAlan))
        {
        }
        int tipi = codes::Tipi::SatisFatura;
        int girisCikis = codes::GirisCikis::Cikis;
        QDate tarih;
        QString evrakNo;
        QVariant cariId;
        QString teslimEden, teslimAlan;
        // The constructor does not take these two, so they stay NULL unless set on the Head
        // afterwards. Empty delivery names are also written as NULL, not as empty text.
        QVariant tevkifatPay, tevkifatPayda;
    };
    int addInvoice(const Head& h)
    {
        const int id = newId("GEN_FATURA_ID");
        exec("insert into fatura (id, tipi, giris_cikis, cari_id, tarih, saat, evrak_no, teslim_eden, teslim_alan, "
             "tevkifat_pay, tevkifat_payda, yazdirildi) "
             "values (:ID, :T, :G, :C, :D, :S, :E, :TE, :TA, :P, :PD, 'False')",
             {{"ID", id}, {"T", h.tipi}, {"G", h.girisCikis}, {"C", h.cariId}, {"D", h.tarih}, {"S", QTime(10, 30)},
              {"E", h.evrakNo}, {"TE", h.teslimEden.isEmpty() ? QVariant() : QVariant(h.teslimEden)},
              {"TA", h.teslimAlan.isEmpty() ? QVariant() : QVariant(h.teslimAlan)}, {"P", h.tevkifatPay},
              {"PD", h.tevkifatPayda}});
        return id;
    }
    // A line as the editor writes it: the header's kind, direction and date; `tipi` differs
    // for a line taken over from a dispatch note.
    int addLine(int faturaId, int stokId, double miktar, double fiyat, double kdv, std::optional<int> tipi = {})
    {
        const int id = newId("GEN_FATURA_SATIR_ID");
        // The insert-select copies direction, date, account and number from the header. coalesce
        // falls back to the header's TIPI when :T is NULL; the cast gives the NULL parameter a
        // type. If faturaId has no header, no line is inserted, but the id is still consumed.
        exec("insert into fatura_satir (id, fatura_id, tipi, giris_cikis, tarih, cari_id, evrak_no, stok_id, miktar, fiyat, "
             "kdv_orani, kdv_durum) "
             "select :ID, f.id, coalesce(cast(:T as integer), f.tipi), f.giris_cikis, f.tarih, f.cari_id, f.evrak_no, :S, :M, :F, :K, 1 "
             "from fatura f where f.id = :H",
             {{"ID", id}, {"H", faturaId}, {"T", tipi ? QVariant(*tipi) : QVariant()}, {"S", stokId}, {"M", miktar},
              {"F", fiyat}, {"K", kdv}});
        return id;
    }
};

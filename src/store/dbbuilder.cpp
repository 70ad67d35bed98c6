/*
 * Creates a database folder: a registry database and an empty company template, each made by
 * running schema SQL files into a new database and then upgrading it, plus an optional admin user,
 * demo company and the shop's own company. buildFolder sets the order: it checks the folder and
 * options, builds both files, then opens the registry to add rows. Each company is a file copy of
 * the template, registered by one firma_tanim row. fillCompany adds bulk generated rows to a
 * company file, continuing after the ids its stok generator already gave out.
 */
#include "dbbuilder.h"

#include "demo_p.h"
#include "password.h"
#include "schemaupgrade.h"
#include "settings.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/script.h"
#include "data/transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace store {

QString defaultSchemaDir()
{
    // qEnvironmentVariable returns an empty string when the variable is unset, so an unset and an
    // empty ROZUZA_SCHEMA_DIR both fall back to the schema folder beside the program.
    const QString env = qEnvironmentVariable("ROZUZA_SCHEMA_DIR");
    return env.isEmpty() ? programDir() + QStringLiteral("/schema") : env;
}

void buildDatabase(const QString& path, const QString& kind, const QString& schemaDir, bool forcedWrites)
{
    const QDir dir(schemaDir);
    // A registry gets its single script. Any other kind takes every company_*.sql file sorted by
    // name, so the scripts run in name order, for instance company_01 before company_02.
    const QStringList files = kind == QLatin1String("registry")
                                  ? QStringList{QStringLiteral("registry.sql")}
                                  : dir.entryList({QStringLiteral("company_*.sql")}, QDir::Files, QDir::Name);
    // Fails before any database file exists when no script matched or the registry script is
    // absent.
    if (files.isEmpty() || !dir.exists(files.first()))
        throw BuildError(QStringLiteral("Şema dosyaları bulunamadı: %1").arg(schemaDir));
    data::Database db;
    data::ConnectParams params;
    params.path = path;
    params.forcedWrites = forcedWrites ? 1 : 0;
    db.setParams(params);
    // From here a file exists on disk, which is why a database error below drops it again.
    db.create();
    try {
        for (const QString& f : files)
            data::runScriptFile(&db, dir.filePath(f));
        upgradeSchema(&db, kind, false);
    } catch (const data::DbError&) {
        // Only data::DbError triggers the drop, and an error from the drop itself is swallowed.
        try {
            db.drop(); // never leave a half-built database behind
        } catch (const data::DbError&) {
        }
        // Rethrows the script or upgrade error, not one from the drop.
        throw;
    }
    db.close();
}

namespace {

// Makes the folder chain if needed, then proves it writable by opening a uniquely named temporary
// file in it. QTemporaryFile removes the probe when it goes out of scope.
void checkWritable(const QString& dir)
{
    QDir().mkpath(dir);
    QTemporaryFile probe(dir + QStringLiteral("/.yazma_denemesi_XXXXXX"));
    // The isDir check catches a path that exists as a plain file, where the ignored mkpath result
    // gives no sign of failure.
    if (!QFileInfo(dir).isDir() || !probe.open())
        throw BuildError(QStringLiteral("Klasöre yazılamıyor: %1").arg(dir));
}

// One demo product: code, name, barcode, unit, kdv, alis and satis, in the order the stok insert
// binds them.
struct DemoProduct {
    const char* kod;
    const char* ad;
    const char* barkod;
    const char* birim;
    double kdv, alis, satis;
};

// addDemoDocuments looks these codes up by stok_kodu and counts opening stock for all twelve.
const DemoProduct kDemoProducts[] = {
    {"S001", "ŞEKER 1 KG", "8690000000012", "ADET", 1, 28.50, 34.90},
    {"S002", "ÇAY 500 GR", "8690000000029", "ADET", 1, 95.00, 119.90},
    {"S003", "İNCİR KURUSU 250 GR", "8690000000036", "ADET", 1, 60.00, 79.50},
    {"S004", "ÜZÜM KURU 500 GR", "8690000000043", "ADET", 1, 45.00, 59.90},
    {"S005", "ÖĞLE EKMEĞİ", "8690000000050", "ADET", 1, 7.00, 10.00},
    {"S006", "SÜT 1 LT", "8690000000067", "ADET", 1, 22.00, 29.75},
    {"S007", "YOĞURT 1 KG", "8690000000074", "ADET", 1, 38.00, 49.90},
    {"S008", "BEYAZ PEYNİR", "8690000000081", "KG", 1, 180.00, 239.00},
    {"S009", "DETERJAN 4 KG", "8690000000098", "ADET", 20, 210.00, 289.00},
    {"S010", "ZEYTİNYAĞI 1 LT", "8690000000104", "ADET", 1, 260.00, 329.00},
    {"S011", "MAKARNA 500 GR", "8690000000111", "ADET", 1, 14.00, 19.90},
    {"S012", "DOMATES", "8690000000128", "KG", 1, 18.00, 29.90},
};

// Appends the EAN-13 check digit to a 12-digit body left-padded with zeros. Even positions weigh 1
// and odd positions weigh 3. For 869100000001 the sum is 8+18+9+3+3 = 41, so the check digit is 9
// and the result is 8691000000019.
QString ean13(qint64 body12)
{
    QString s = QString::number(body12).rightJustified(12, u'0');
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (s[i].digitValue()) * (i % 2 ? 3 : 1);
    // The outer modulo turns a sum already ending in 0 into check digit 0 instead of 10.
    return s + QString::number((10 - sum % 10) % 10);
}

// A copy of the empty template as company `dataYol`, listed in the registry with `columns`.
void registerCompany(const QString& dir, const QString& dataYol, QVariantMap columns)
{
    // QFile::copy does not overwrite, so an existing file of that name fails here with BuildError
    // before the registry is touched.
    if (!QFile::copy(templatePath(dir), companyPath(dir, dataYol)))
        throw BuildError(QStringLiteral("Şirket veri tabanı kopyalanamadı: %1").arg(companyPath(dir, dataYol)));
    QFile::setPermissions(companyPath(dir, dataYol), QFile::ReadOwner | QFile::WriteOwner);
    // DATA_YOL is always set here, replacing any value the caller passed.
    columns.insert(QStringLiteral("DATA_YOL"), dataYol);
    QStringList names, params;
    // Names and placeholders come from one pass over the key-sorted map, so they stay paired. For
    // example, DATA_YOL, FIRMA_KODU and UNVANI give "DATA_YOL,FIRMA_KODU,UNVANI" and
    // ":DATA_YOL,:FIRMA_KODU,:UNVANI".
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << it.key();
        params << QLatin1Char(':') + it.key();
    }
    data::Database reg;
    reg.setDatabaseName(registryPath(dir));
    reg.open();
    data::Transaction rt(&reg);
    // Keys are spliced into the SQL text while values are bound, so every key must be a
    // firma_tanim column name.
    data::Query::execute(&reg, &rt,
                         QStringLiteral("insert into firma_tanim (id, %1) values (gen_id(gen_firma_tanim_id, 1), %2)")
                             .arg(names.join(u','), params.join(u',')),
                         columns);
    rt.commit();
    reg.close();
}

// Registers a copy named DEMO and writes twelve products and accounts C001 and C002 in one
// transaction. After that it adds, on request, the demo documents and then the generated rows.
void addDemoCompany(const QString& dir, const BuildOptions& o)
{
    const QString dataYol = QStringLiteral("DEMO");
    registerCompany(dir, dataYol,
                    {{QStringLiteral("FIRMA_KODU"), QStringLiteral("DEMO")},
                     {QStringLiteral("UNVANI"), QStringLiteral("DEMO BAKKAL VE ŞARKÜTERİ")},
                     {QStringLiteral("ADRES_1"), QStringLiteral("Atatürk Cad. No: 1")},
                     {QStringLiteral("IL"), QStringLiteral("İSTANBUL")}});

    data::Database db;
    db.setDatabaseName(companyPath(dir, dataYol));
    db.open();
    // Committed and closed before addDemoDocuments opens the file on its own connection.
    data::Transaction tr(&db);
    for (const DemoProduct& p : kDemoProducts)
        data::Query::execute(&db, &tr,
                             "insert into stok (id, stok_kodu, stok_adi, barkod, birim, kdv, alis_fiyat, satis_fiyat, "
                             "hizli_satis_fiyat, alis_kdv_durum, satis_kdv_durum, hizli_satis_kdv_durum, kisayol) "
                             "values (gen_id(gen_stok_id, 1), :K, :A, :B, :BR, :KDV, :AF, :SF, :SF, 1, 2, 2, '1')",
                             {{"K", p.kod}, {"A", QString::fromUtf8(p.ad)}, {"B", p.barkod}, {"BR", p.birim},
                              {"KDV", p.kdv}, {"AF", p.alis}, {"SF", p.satis}});
    data::Query::execute(&db, &tr,
                         "insert into cari (id, kodu, unvani, sehir) values (gen_id(gen_cari_id, 1), 'C001', :U, :S)",
                         {{"U", QStringLiteral("YILMAZ GIDA TİC. LTD. ŞTİ.")}, {"S", QStringLiteral("İZMİR")}});
    data::Query::execute(&db, &tr,
                         "insert into cari (id, kodu, unvani, sehir) values (gen_id(gen_cari_id, 1), 'C002', :U, :S)",
                         {{"U", QStringLiteral("ÖZTÜRK ÇİFTLİĞİ")}, {"S", QStringLiteral("BURSA")}});
    tr.commit();
    db.close();
    if (o.demoDocuments)
        addDemoDocuments(companyPath(dir, dataYol));
    // fillCompany runs last, so its generated ids start after the demo products.
    if (o.products || o.accounts || o.movements)
        fillCompany(companyPath(dir, dataYol), o.products, o.accounts, o.movements);
}

// The shop's own company: a copy of the empty template named as the company window names one.
void addCompany(const QString& dir, const BuildOptions& o)
{
    // The company file name is the current local time to the second.
    const QString dataYol = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss"));
    registerCompany(dir, dataYol,
                    {{QStringLiteral("FIRMA_KODU"), o.companyCode},
                     {QStringLiteral("UNVANI"), o.companyName},
                     {QStringLiteral("VERGI_NO"), o.companyTaxNo}});
}

} // namespace

// Each refusal (no folder named, an existing registry or template, a demo without admin
// credentials, an unwritable folder or Bos_Data) happens before any file is made.
void buildFolder(const QString& dir, const BuildOptions& o)
{
    if (dir.isEmpty())
        throw BuildError(QStringLiteral("Veri tabanı klasörü belirtilmemiş."));
    if (QFile::exists(registryPath(dir)) || QFile::exists(templatePath(dir)))
        throw BuildError(QStringLiteral("Bu klasörde zaten bir veri tabanı var: %1").arg(dir));
    if (o.demo && (o.adminUser.isEmpty() || o.adminPassword.isEmpty()))
        throw BuildError(QStringLiteral("Yönetici kullanıcı adı ve şifresi verilmeli (--admin-user, --admin-password)."));
    checkWritable(dir);
    checkWritable(dir + QStringLiteral("/Bos_Data"));
    const QString schema = o.schemaDir.isEmpty() ? defaultSchemaDir() : o.schemaDir;
    try {
        // The template must exist before addDemoCompany or addCompany copies it.
        buildDatabase(registryPath(dir), QStringLiteral("registry"), schema, o.forcedWrites);
        buildDatabase(templatePath(dir), QStringLiteral("company"), schema, o.forcedWrites);
        for (const QString& p : {registryPath(dir), templatePath(dir)})
            QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
        // The admin row is written whenever a user name is given, demo or not, with hashPassword's
        // result in sifre.
        if (!o.adminUser.isEmpty()) {
            data::Database reg;
            reg.setDatabaseName(registryPath(dir));
            reg.open();
            data::Transaction rt(&reg);
            data::Query::execute(&reg, &rt,
                                 "insert into kullanici (id, kullanici_adi, sifre, ekle, sil, degistir, incele, yonetici, adi_soyadi) "
                                 "values (gen_id(gen_firma_tanim_id, 1), :K, :S, 'True', 'True', 'True', 'True', 'True', :A)",
                                 {{"K", o.adminUser}, {"S", hashPassword(o.adminPassword)}, {"A", QStringLiteral("Yönetici")}});
            rt.commit();
            reg.close();
        }
        if (o.demo)
            addDemoCompany(dir, o);
        if (!o.companyCode.isEmpty())
            addCompany(dir, o);
    } catch (const data::DbError& e) {
        // Database errors become BuildError with the same message. A BuildError thrown inside
        // passes through unchanged.
        throw BuildError(e.message());
    }
}

// Commits after each kind of row and periodically inside the long loops.
void fillCompany(const QString& companyPath, int products, int accounts, int movements)
{
    data::Database db;
    db.setDatabaseName(companyPath);
    db.open();
    data::Transaction tr(&db);
    const QStringList words{"ELMA", "ARMUT", "ŞEKER", "ÇAY", "İNCİR", "ÜZÜM", "SÜT", "PEYNİR", "ZEYTİN", "MAKARNA",
                            "PİRİNÇ", "BULGUR", "MERCİMEK", "NOHUT", "FASULYE", "YAĞ", "UN", "TUZ", "SABUN", "ŞAMPUAN"};
    // gen_id(..., 0) reads the stok generator without advancing it. Ids are then assigned
    // directly, for example from 13 when twelve products took 1 to 12.
    const int firstStok = data::Query::scalar(&db, &tr, "select gen_id(gen_stok_id, 0) from rdb$database").toInt() + 1;
    data::Query ins(&db, &tr,
                    "insert into stok (id, stok_kodu, stok_adi, barkod, birim, kdv, alis_fiyat, satis_fiyat, hizli_satis_fiyat, "
                    "alis_kdv_durum, satis_kdv_durum, hizli_satis_kdv_durum, kisayol) "
                    "values (:ID, :K, :A, :B, 'ADET', 10, :AF, :SF, :SF, 1, 2, 2, '0')");
    for (int i = 0; i < products; ++i) {
        const int id = firstStok + i;
        ins.setParams({{"ID", id},
                       {"K", QStringLiteral("U%1").arg(id, 7, 10, QLatin1Char('0'))},
                       {"A", QStringLiteral("%1 %2 %3").arg(words[i % words.size()], words[(i / 20) % words.size()]).arg(i)},
                       {"B", ean13(869100000000LL + id)},
                       {"AF", 1.0 + (i % 500) * 0.37},
                       {"SF", 1.5 + (i % 500) * 0.49}});
        ins.exec();
        if (i % 20000 == 19999)
            tr.commit();
    }
    // Moves the generator to the last id used, so later gen_id(gen_stok_id, 1) calls continue
    // after these rows. It is skipped when no product was added.
    if (products)
        data::Query::execute(&db, &tr, QStringLiteral("set generator gen_stok_id to %1").arg(firstStok + products - 1));
    tr.commit();
    data::Query cins(&db, &tr, "insert into cari (id, kodu, unvani) values (gen_id(gen_cari_id, 1), :K, :U)");
    for (int i = 0; i < accounts; ++i) {
        cins.setParams({{"K", QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0'))},
                        {"U", QStringLiteral("%1 %2 TİC. %3").arg(words[i % words.size()], words[(i / 7) % words.size()]).arg(i)}});
        cins.exec();
    }
    tr.commit();
    if (movements > 0) {
        // The highest stok id, at least 1. Movements refer to ids 1 through this value.
        const int stokCount = std::max(1, firstStok + products - 1);
        data::Query mins(&db, &tr,
                         "insert into stok_hareket (id, stok_id, depo_id, tipi, giris, cikis, miktar, fiyat, tarih) "
                         "values (gen_id(gen_stok_hareket_id, 1), :S, 1, :T, :G, :C, :M, :F, :D)");
        for (int i = 0; i < movements; ++i) {
            // One movement in three is an entry with tipi 4; the rest are exits with tipi 3. The
            // quantity cycles from 1 to 7 and goes into giris or cikis to match.
            const bool in = i % 3 == 0;
            const double qty = 1 + i % 7;
            // qint64 keeps i * 7919 from overflowing int for large counts. For example, i = 1 with
            // 12 ids gives 7919 % 12 = 11, so stok id 12.
            mins.setParams({{"S", 1 + int((qint64(i) * 7919) % stokCount)},
                            {"T", in ? 4 : 3},
                            {"G", in ? qty : 0.0},
                            {"C", in ? 0.0 : qty},
                            {"M", qty},
                            {"F", 2.5},
                            {"D", QDate(2026, 1, 1).addDays(i % 340)}});
            mins.exec();
            if (i % 50000 == 49999)
                tr.commit();
        }
        tr.commit();
    }
    db.close();
}

} // namespace store

// rozuza-dbinit: builds the empty databases of a database folder, optionally with a demo company.
#include "data/dberror.h"
#include "store/dbbuilder.h"
#include "store/install.h"
#include "store/settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>

// Returns 0 on success, 2 for an invalid owner name or a wrong number of positional arguments, and
// 1 when a BuildError or DbError is thrown; other exceptions are not caught.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Rozuza veri tabanı klasörü oluşturur."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("Veri tabanı klasörü"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Tanıtım şirketi ekle (ürünler, cariler, açılış fişi, faturalar, fişler ve bir günlük satış)"));
    const QCommandLineOption bareDemo(QStringLiteral("demo-bos"), QStringLiteral("Tanıtım şirketini belgesiz kur (yalnız ürünler ve cariler)"));
    const QCommandLineOption user(QStringLiteral("admin-user"), QStringLiteral("Yönetici kullanıcı adı"), QStringLiteral("AD"));
    const QCommandLineOption pass(QStringLiteral("admin-password"), QStringLiteral("Yönetici şifresi"), QStringLiteral("SIFRE"));
    const QCommandLineOption products(QStringLiteral("products"), QStringLiteral("Üretilecek ürün sayısı"), QStringLiteral("N"));
    const QCommandLineOption accounts(QStringLiteral("accounts"), QStringLiteral("Üretilecek cari sayısı"), QStringLiteral("N"));
    const QCommandLineOption movements(QStringLiteral("movements"), QStringLiteral("Üretilecek stok hareketi sayısı"), QStringLiteral("N"));
    const QCommandLineOption fill(QStringLiteral("fill"), QStringLiteral("Var olan şirket veri tabanına üretilmiş kayıt ekle"), QStringLiteral("FDB"));
    const QCommandLineOption owner(QStringLiteral("owner"),
                                   QStringLiteral("Veri tabanlarının sahibi olacak Firebird kullanıcısı (sunucuda programın bağlandığı kullanıcı)"),
                                   QStringLiteral("KULLANICI"));
    p.addOptions({demo, bareDemo, user, pass, products, accounts, movements, fill, owner});
    p.process(app);

    QTextStream err(stderr);
    store::prepareEngineLockFolder();
    if (p.isSet(owner)) {
        // The engine in this process trusts the name it is given: everything built here then
        // belongs to that user, who needs no further grant and no administrator's rights.
        const QString name = p.value(owner).trimmed().toUpper();
        // A letter, then up to 30 letters, digits, '_' or '$', so at most 31 characters.
        static const QRegularExpression valid(QStringLiteral("^[A-Z][A-Z0-9_$]{0,30}$"));
        if (!valid.match(name).hasMatch()) {
            err << "Geçersiz kullanıcı adı: " << p.value(owner) << "\n";
            return 2;
        }
        // Set before any database work, so both --fill and a folder build run as this user.
        qputenv("ISC_USER", name.toUtf8());
    }
    try {
        // --fill takes precedence: DIR and the demo and admin options are then ignored.
        if (p.isSet(fill)) {
            // An unset count option gives an empty string, which converts to 0.
            store::fillCompany(p.value(fill), p.value(products).toInt(), p.value(accounts).toInt(), p.value(movements).toInt());
            return 0;
        }
        // Without --fill, exactly one DIR is required.
        if (p.positionalArguments().size() != 1) {
            err << "Kullanım: rozuza-dbinit [--demo] [--admin-user AD --admin-password SIFRE] [--owner KULLANICI] DIR\n";
            return 2;
        }
        store::BuildOptions o;
        // Either flag builds the demo company; when both are given, --demo-bos wins and no
        // documents are added.
        o.demo = p.isSet(demo) || p.isSet(bareDemo);
        o.demoDocuments = p.isSet(demo) && !p.isSet(bareDemo);
        // The command line takes precedence over the environment; with neither set the value is
        // empty.
        o.adminUser = p.isSet(user) ? p.value(user) : qEnvironmentVariable("ROZUZA_ADMIN_USER");
        o.adminPassword = p.isSet(pass) ? p.value(pass) : qEnvironmentVariable("ROZUZA_ADMIN_PASSWORD");
        o.products = p.value(products).toInt();
        o.accounts = p.value(accounts).toInt();
        o.movements = p.value(movements).toInt();
        store::buildFolder(p.positionalArguments().first(), o);
    } catch (const store::BuildError& e) {
        err << e.message() << "\n";
        return 1;
    } catch (const data::DbError& e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}

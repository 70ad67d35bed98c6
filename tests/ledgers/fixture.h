/*
 * A test fixture that builds on counter::Fixture. reset() rebuilds the company and then opens a
 * second connection with one transaction, and every writer below inserts and updates rows through
 * rules on that transaction and commits before it returns. Tests therefore read only committed
 * documents, just as another seat would see them. Call reset() before any writer, because db and
 * tr stay null until then. The free helpers turn a DataGrid's cells into strings so that whole
 * columns or rows can be compared as lists, and OpenerLog records what the document openers were
 * asked to open.
 */
#pragma once
// A demo company opened through the real data modules with a logged-in user, fresh for every
// test, and writers of committed documents through a connection of their own (another seat).
// The ledger rows come from the database's rules, as they do for the windows' documents.
#include "documents/opener.h"
#include "pos/counterfixture.h"
#include "store/codes.h"
#include "store/rules_support.h"
#include "ui/datagrid.h"

#include <QDate>
#include <QSet>

namespace ledgertest {

struct Company : counter::Fixture {
    // tr is declared after db, so on destruction the transaction is destroyed before the
    // connection it uses.
    std::unique_ptr<data::Database> db;
    std::unique_ptr<data::Transaction> tr;

    // Call from init.
    void reset()
    {
        // The transaction is released before its connection, and both are released before fresh()
        // rebuilds the company under them.
        tr.reset();
        db.reset();
        fresh();
        db = connectAgain();
        // All writers share this transaction and commit it after each document.
        tr = std::make_unique<data::Transaction>(db.get());
    }
    void close()
    {
        tr.reset();
        db.reset();
    }

    int insert(const QString& table, const QVariantMap& cols)
    {
        const int id = rules::insert(db.get(), tr.get(), table, cols);
        tr->commit();
        return id;
    }

    int product(const QString& name, const QString& code, const QVariantMap& more = {})
    {
        // Copies more first, so name and code always override any STOK_ADI or STOK_KODU passed in.
        QVariantMap c = more;
        c.insert("STOK_ADI", name);
        c.insert("STOK_KODU", code);
        return insert("STOK", c);
    }
    int account(const QString& title, const QString& code) { return insert("CARI", {{"UNVANI", title}, {"KODU", code}}); }
    int warehouse(const QString& name) { return insert("DEPO", {{"DEPO_ADI", name}}); }
    int cashBox(const QString& name) { return insert("KASA", {{"KASA", name}}); }

    // A stock receipt of one line; kind 10 moves from `depo` into `transferDepo`.
    int stockReceipt(int tipi, const QDate& tarih, int stok, double miktar, int depo, const QString& evrak = {},
                     int transferDepo = 0, double fiyat = 10)
    {
        const bool transfer = tipi == codes::StokFisTipi::DepoTransfer;
        // A direction of 0 stores NULL on the header, while the line always gets gc as a number.
        const int gc = codes::stokFisDirection(tipi);
        const QVariant td = transfer ? QVariant(transferDepo) : QVariant();
        // The header, then the line, then the stock, quantity and price on that line, all in one
        // transaction committed at the end. A transfer stores the target warehouse on both and no
        // price.
        const int id = rules::insert(db.get(), tr.get(), "STOK_FIS",
                                     {{"TIPI", tipi}, {"GIRIS_CIKIS", gc ? QVariant(gc) : QVariant()}, {"TARIH", tarih},
                                      {"EVRAK_NO", evrak}, {"DEPO_ID", depo}, {"TRANSFER_DEPO_ID", td}});
        const int line = rules::insert(db.get(), tr.get(), "STOK_FIS_SATIR",
                                       {{"FIS_ID", id}, {"GIRIS_CIKIS", gc}, {"TARIH", tarih}, {"CARI_ID", 0}, {"DEPO_ID", depo},
                                        {"EVRAK_NO", evrak}, {"TIPI", tipi}, {"TRANSFER_DEPO_ID", td}});
        rules::update(db.get(), tr.get(), "STOK_FIS_SATIR", line,
                      {{"STOK_ID", stok}, {"MIKTAR", miktar}, {"FIYAT", transfer ? QVariant() : QVariant(fiyat)}});
        tr->commit();
        return id;
    }

    // An invoice (70..75) of one line in warehouse `depo`.
    int invoice(int tipi, int cari, const QDate& tarih, int stok, double miktar, double fiyat, int depo = 1,
                const QString& evrak = {})
    {
        // The direction comes from the invoice kind and is copied onto both the header and the
        // line.
        const int gc = codes::direction(tipi);
        const int id = rules::insert(db.get(), tr.get(), "FATURA",
                                     {{"TIPI", tipi}, {"GIRIS_CIKIS", gc}, {"TARIH", tarih}, {"EVRAK_NO", evrak}, {"CARI_ID", cari}});
        const int line = rules::insert(db.get(), tr.get(), "FATURA_SATIR",
                                       {{"FATURA_ID", id}, {"GIRIS_CIKIS", gc}, {"TARIH", tarih}, {"CARI_ID", cari}, {"TIPI", tipi}});
        rules::update(db.get(), tr.get(), "FATURA_SATIR", line,
                      {{"STOK_ID", stok}, {"MIKTAR", miktar}, {"FIYAT", fiyat}, {"DEPO_ID", depo}, {"KDV_ORANI", 0}});
        tr->commit();
        return id;
    }

    // A dispatch note (50..55) of one line in warehouse `depo`.
    int dispatchNote(int tipi, int cari, const QDate& tarih, int stok, double miktar, int depo = 1, const QString& evrak = {})
    {
        const int gc = codes::direction(tipi);
        const int id = rules::insert(db.get(), tr.get(), "IRSALIYE",
                                     {{"TIPI", tipi}, {"GIRIS_CIKIS", gc}, {"TARIH", tarih}, {"CARI_ID", cari}, {"EVRAK_NO", evrak}});
        // Unlike the invoice and the stock receipt, the dispatch line is inserted with its stock
        // and quantity in a single step.
        rules::insert(db.get(), tr.get(), "IRSALIYE_SATIR",
                      {{"IRSALIYE_ID", id}, {"TIPI", tipi}, {"GIRIS_CIKIS", gc}, {"STOK_ID", stok}, {"MIKTAR", miktar},
                       {"DEPO_ID", depo}});
        tr->commit();
        return id;
    }

    int accountReceipt(int tipi, int cari, const QDate& tarih, double tutar, const QString& evrak = {},
                       const QString& aciklama = {})
    {
        // Debit or credit is derived from the kind, not passed by the caller.
        return insert("CARI_FIS", {{"TIPI", tipi}, {"BORC_ALACAK", codes::cariFisBorcAlacak(tipi)}, {"TARIH", tarih},
                                   {"EVRAK_NO", evrak}, {"CARI_ID", cari}, {"TUTAR", tutar}, {"ACIKLAMA", aciklama}});
    }

    // A cash receipt; kind 98 moves from `virmanKasa` into `kasa`.
    int cashReceipt(int tipi, int kasa, const QDate& tarih, double tutar, const QVariant& cari = {}, int virmanKasa = 0,
                    const QString& islemSekli = QStringLiteral("NAKİT"))
    {
        // A zero direction and a zero transfer cash box are both stored as NULL, and so is the
        // default empty cari.
        const int gc = codes::kasaFisDirection(tipi);
        return insert("KASA_FIS", {{"TIPI", tipi}, {"GIRIS_CIKIS", gc ? QVariant(gc) : QVariant()}, {"TARIH", tarih},
                                   {"KASA_ID", kasa}, {"VIRMAN_KASA_ID", virmanKasa ? QVariant(virmanKasa) : QVariant()},
                                   {"CARI_ID", cari}, {"TUTAR", tutar}, {"ISLEM_SEKLI", islemSekli}});
    }
};

// The grid's values of a column, in the grid's order, as text ("null" for NULL, numbers
// without trailing zeros).
inline QStringList column(const ui::DataGrid* g, const QString& field)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) {
        const QVariant v = g->rawValue(r, field);
        // The type is tested before null, so a null that carries a numeric type goes to rules::num
        // rather than becoming "null"; rows() below tests null first.
        out << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                    ? rules::num(v)
                    : v.isNull() ? QStringLiteral("null") : v.toString());
    }
    return out;
}

// Rows of the grid as "a b c" of the given columns.
inline QStringList rows(const ui::DataGrid* g, const QStringList& fields)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields) {
            const QVariant v = g->rawValue(r, f);
            // Null becomes "-" whatever its type, so empty cells keep their place in the joined
            // row.
            if (v.isNull())
                cells << QStringLiteral("-");
            else if (v.typeId() == QMetaType::QDate)
                cells << v.toDate().toString(QStringLiteral("dd.MM"));
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                cells << rules::num(v);
            else
                cells << v.toString();
        }
        // Cells are joined by single spaces, so a text cell that contains spaces cannot be told
        // apart from two cells.
        out << cells.join(u' ');
    }
    return out;
}

// Returns a sorted copy, for comparing lists whose order does not matter.
inline QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// What the registered document openers were asked for.
struct OpenerLog {
    QList<documents::OpenRequest> requests;
    // Each opener captures this, so the log must outlive every open request made through those
    // tables. Requests are appended in the order they arrive.
    void install(std::initializer_list<store::DocumentTable> tables)
    {
        for (store::DocumentTable t : tables)
            documents::registerOpener(t, [this](const documents::OpenRequest& r) { requests << r; });
    }
};

} // namespace ledgertest

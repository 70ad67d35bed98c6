// The change log and the closed period as the database enforces them, written with plain SQL
// (no window in between): a row per insert, update and delete of every document kind, the
// whole content of a deleted document, prices and account cards, who and which till, the
// append-only log, and the closed period refusing every kind.
#include "rules_support.h"

#include "data/dberror.h"
#include "data/session.h"
#include "store/codes.h"

#include <QtTest>

using namespace rules;

namespace {

// One islem_gecmisi row as log() reads it. The tests below find islem as E for an insert, D for an
// update and S for a delete. degisen holds the changed column names separated by spaces, eski and
// yeni hold NAME=value lines, kayitId is the changed row, and belgeId is the document header it
// belongs to.
struct LogRow {
    QString tablo, islem, kullanici, istemci, surec, evrakNo, degisen, eski, yeni;
    int kayitId = 0, belgeId = 0;
};

// One document kind: header, optional lines (or payment rows), and the column an edit changes.
struct Kind {
    QString header;
    QVariantMap headerCols;
    QString lines;     // empty: a kind without lines
    QString fk;        // the line's key of its header
    QVariantMap lineCols;
    QString editTable; // what the edit changes
    QString editCol;
    QVariant editFrom, editTo;
};

// Every document is dated on this day, and closedPeriod locks up to and including it.
const QDate kDay(2026, 3, 10);

// Builds every document kind with its test data, putting stokId into the line columns. The data
// slots call it with 0 only to take the row names.
QList<std::pair<const char*, Kind>> kinds(int stokId)
{
    using namespace codes;
    const QVariantMap line{{"STOK_ID", stokId}, {"MIKTAR", 2}, {"FIYAT", 10}};
    // editFrom is the inserted value as the log formats it at the column's scale: 2 becomes 2.0000
    // for quantities, 20 becomes 20.00 for amounts, and 10 becomes 10.000000 for order prices. The
    // quick sale's lines are its payment rows, and the account and cash receipts have no lines and
    // are edited on the header.
    return {
        {"invoice", {"FATURA", {{"TIPI", Tipi::SatisFatura}, {"GIRIS_CIKIS", 2}, {"CARI_ID", 1}, {"TARIH", kDay}, {"EVRAK_NO", "F-1"}},
                     "FATURA_SATIR", "FATURA_ID", line, "FATURA_SATIR", "MIKTAR", "2.0000", "3.0000"}},
        {"quick sale and its payment",
         {"FATURA", {{"TIPI", Tipi::HizliSatis}, {"GIRIS_CIKIS", 2}, {"CARI_ID", 1}, {"TARIH", kDay}, {"FIS_NO", "H-1"}, {"ISLEM_YERI", 2}},
          "KAPALI_FATURA", "FATURA_ID", {{"TIPI", 1}, {"KASA_ID", 1}, {"TUTAR", 20}, {"TARIH", kDay}, {"FIS_NO", "H-1"}},
          "KAPALI_FATURA", "TUTAR", "20.00", "25.00"}},
        {"dispatch note", {"IRSALIYE", {{"TIPI", Tipi::SatisIrsaliye}, {"GIRIS_CIKIS", 2}, {"CARI_ID", 1}, {"TARIH", kDay}, {"EVRAK_NO", "I-1"}},
                           "IRSALIYE_SATIR", "IRSALIYE_ID", {{"STOK_ID", stokId}, {"MIKTAR", 2}, {"DEPO_ID", 1}},
                           "IRSALIYE_SATIR", "MIKTAR", "2.0000", "3.0000"}},
        {"order", {"SIPARIS", {{"TIPI", Tipi::AlinanSiparis}, {"GIRIS_CIKIS", 2}, {"CARI_ID", 1}, {"TARIH", kDay}, {"EVRAK_NO", "S-1"}},
                   "SIPARIS_SATIR", "SIPARIS_ID", line, "SIPARIS_SATIR", "FIYAT", "10.000000", "12.000000"}},
        {"stock receipt", {"STOK_FIS", {{"TIPI", StokFisTipi::StokGiris}, {"GIRIS_CIKIS", 1}, {"TARIH", kDay}, {"EVRAK_NO", "SF-1"}, {"DEPO_ID", 1}},
                           "STOK_FIS_SATIR", "FIS_ID", {{"STOK_ID", stokId}, {"MIKTAR", 2}, {"FIYAT", 10}, {"DEPO_ID", 1}},
                           "STOK_FIS_SATIR", "MIKTAR", "2.0000", "5.0000"}},
        {"account receipt", {"CARI_FIS", {{"TIPI", CariFisTipi::BorcDekontu}, {"CARI_ID", 1}, {"TARIH", kDay}, {"EVRAK_NO", "CF-1"}, {"TUTAR", 100}},
                             {}, {}, {}, "CARI_FIS", "TUTAR", "100.00", "150.00"}},
        {"cash receipt", {"KASA_FIS", {{"TIPI", KasaFisTipi::DigerTahsilat}, {"KASA_ID", 1}, {"GIRIS_CIKIS", 1}, {"TARIH", kDay}, {"EVRAK_NO", "KF-1"},
                                        {"TUTAR", 100}},
                          {}, {}, {}, "KASA_FIS", "TUTAR", "100.00", "90.00"}},
    };
}

} // namespace

// The slots share one scratch company, one transaction and one product, all made in initTestCase.
// Each test commits what it wants logged, and cleanup rolls back whatever is left open and clears
// the session user, so the next test starts anonymous.
class TstIslemGecmisi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void everyChangeOfEveryKind_data();
    void everyChangeOfEveryKind();
    void deletedInvoiceKeepsItsWholeContent();
    void pricesAndAccountCards();
    void whoAndWhichTill();
    void logIsAppendOnly();
    void closedPeriod_data();
    void closedPeriod();
    void closedPeriodLetsPrintingAndLaterDocumentsThrough();
    void movingTheClosedPeriodIsLogged();

private:
    // The where text is pasted into the statement and params fill its named placeholders; rows
    // come back in id order.
    QList<LogRow> log(const QString& where = QStringLiteral("1 = 1"), const QVariantMap& params = {});
    // Highest log id, or 0 for an empty log. Tests take it before writing and then read only the
    // rows above it.
    int lastLogId();
    // Writes a kind's document (header and one line); returns the header's key.
    int writeDocument(const Kind& k, int* lineId);

    std::unique_ptr<testsupport::ScratchDb> m_s;
    // Reused by every test after each commit and rollback.
    std::unique_ptr<Transaction> m_tr;
    // The product every document line refers to.
    int m_stok = 0;
};

void TstIslemGecmisi::initTestCase()
{
    m_s = testsupport::ScratchDb::company();
    m_tr = std::make_unique<Transaction>(m_s->db.get());
    // Committed at once, so the product's own log rows fall below any test's starting mark.
    m_stok = insert(m_s->db.get(), m_tr.get(), "STOK", {{"STOK_KODU", "P1"}, {"STOK_ADI", "ÇAY"}, {"SATIS_FIYAT", 10}, {"KDV", 20}});
    m_tr->commit();
}

void TstIslemGecmisi::cleanup()
{
    // A refused write leaves the transaction active; rolling it back here keeps the next test from
    // inheriting it.
    if (m_tr->isActive())
        m_tr->rollback();
    // The user name travels as a session context variable, and clearing it makes later rows log
    // the not-signed-in marker.
    data::setSessionContext(QStringLiteral("ROZUZA_KULLANICI"), {});
}

QList<LogRow> TstIslemGecmisi::log(const QString& where, const QVariantMap& params)
{
    Query q(m_s->db.get(), m_tr.get(),
            "select tablo, islem, kullanici, istemci, surec, evrak_no, degisen, eski, yeni, kayit_id, belge_id "
            "from islem_gecmisi where " + where + " order by id");
    q.setParams(params);
    q.exec();
    QList<LogRow> rows;
    while (q.next())
        rows << LogRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                       q.value(8).toString(), q.value(9).toInt(), q.value(10).toInt()};
    return rows;
}

int TstIslemGecmisi::lastLogId()
{
    return Query::scalar(m_s->db.get(), m_tr.get(), "select coalesce(max(id), 0) from islem_gecmisi").toInt();
}

int TstIslemGecmisi::writeDocument(const Kind& k, int* lineId)
{
    const int head = insert(m_s->db.get(), m_tr.get(), k.header, k.headerCols);
    *lineId = 0;
    if (!k.lines.isEmpty()) {
        QVariantMap cols = k.lineCols;
        // The line is tied to the header just inserted through the kind's key column.
        cols.insert(k.fk, head);
        *lineId = insert(m_s->db.get(), m_tr.get(), k.lines, cols);
    }
    return head;
}

void TstIslemGecmisi::everyChangeOfEveryKind_data()
{
    QTest::addColumn<int>("kind");
    int i = 0;
    // Rows take their names from kinds(0). The test slot rebuilds the list with the real product
    // and picks its kind by this index.
    for (const auto& [name, k] : kinds(0))
        QTest::newRow(name) << i++;
}

void TstIslemGecmisi::everyChangeOfEveryKind()
{
    QFETCH(int, kind);
    const Kind k = kinds(m_stok).at(kind).second;
    Database* db = m_s->db.get();
    const int before = lastLogId();
    int line = 0;
    const int head = writeDocument(k, &line);
    // The edit goes to the header for kinds without lines, and to the line otherwise.
    const int edited = k.editTable == k.header ? head : line;
    update(db, m_tr.get(), k.editTable, edited, {{k.editCol, k.editTo}});
    m_tr->commit();
    // Only the header is deleted, yet the checks below expect a delete row for the line too, so
    // the line goes with its header.
    Query::execute(db, m_tr.get(), QStringLiteral("delete from %1 where id = :ID").arg(k.header), {{"ID", head}});
    m_tr->commit();

    // Only rows written by this test, above the mark taken before the document was written.
    const QList<LogRow> rows = log("id > :B", {{"B", before}});
    // Every row belongs to the document, whichever table wrote it.
    for (const LogRow& r : rows) {
        QCOMPARE(r.belgeId, head);
        // No user is set in the session, so every row carries the not-signed-in marker.
        QCOMPARE(r.kullanici, QStringLiteral("(oturum açılmamış)"));
    }
    // Returns the first row matching the table, action and key, or null when there is none.
    const auto find = [&](const QString& table, const QString& islem, int id) -> const LogRow* {
        for (const LogRow& r : rows)
            if (r.tablo == table && r.islem == islem && r.kayitId == id)
                return &r;
        return nullptr;
    };
    QVERIFY(find(k.header, "E", head));
    if (line) {
        QVERIFY(find(k.lines, "E", line));
        QVERIFY(find(k.lines, "S", line));
    }
    QVERIFY(find(k.header, "S", head));
    // The edit, with both values of the changed column.
    const LogRow* edit = nullptr;
    // The column is looked up in the space-separated degisen list, and the last matching update
    // row wins.
    for (const LogRow& r : rows)
        if (r.tablo == k.editTable && r.islem == "D" && r.kayitId == edited && r.degisen.split(' ').contains(k.editCol))
            edit = &r;
    QVERIFY(edit);
    // eski and yeni hold one NAME=value line per column, so the check splits on newlines and looks
    // for the whole line.
    QVERIFY2(edit->eski.split('\n').contains(k.editCol + '=' + k.editFrom.toString()), qPrintable(edit->eski));
    QVERIFY2(edit->yeni.split('\n').contains(k.editCol + '=' + k.editTo.toString()), qPrintable(edit->yeni));
    // The deleted header keeps its number and date.
    const QStringList kept = find(k.header, "S", head)->eski.split('\n');
    QVERIFY(kept.contains("TARIH=2026-03-10"));
    // Kinds without EVRAK_NO carry their number in FIS_NO, and the log's evrak_no must take
    // whichever the header has.
    const QString no = k.headerCols.contains("EVRAK_NO") ? k.headerCols.value("EVRAK_NO").toString()
                                                        : k.headerCols.value("FIS_NO").toString();
    QCOMPARE(find(k.header, "S", head)->evrakNo, no);
}

void TstIslemGecmisi::deletedInvoiceKeepsItsWholeContent()
{
    Database* db = m_s->db.get();
    // The non-ASCII header text must reach the log unchanged.
    const int head = insert(db, m_tr.get(), "FATURA",
                            {{"TIPI", codes::Tipi::SatisFatura}, {"GIRIS_CIKIS", 2}, {"CARI_ID", 1}, {"TARIH", kDay},
                             {"EVRAK_NO", "SİL-1"}, {"UNVANI", "ŞÜKRÜ GIDA"}, {"ACIKLAMA", "açıklama"}});
    QList<int> lines;
    // Three lines of 1, 2.5 and 4 at price 10 with 20% VAT give nets of 10, 25 and 40. That makes
    // TOPLAM 75.00, KDV_TOPLAM 15.00 and GENEL_TOPLAM 90.00, and per line KDVLI_MATRAH of 12.00,
    // 30.00 and 48.00.
    for (double miktar : {1.0, 2.5, 4.0})
        lines << insert(db, m_tr.get(), "FATURA_SATIR",
                        {{"FATURA_ID", head}, {"STOK_ID", m_stok}, {"MIKTAR", miktar}, {"FIYAT", 10}, {"KDV_ORANI", 20}, {"KDV_DURUM", 1}});
    m_tr->commit();
    Query::execute(db, m_tr.get(), "delete from fatura where id = :ID", {{"ID", head}});
    m_tr->commit();

    // The header delete and its three line deletes all name this header as their document, so
    // there are four delete rows.
    const QList<LogRow> deleted = log("belge_tablo = 'FATURA' and belge_id = :ID and islem = 'S'", {{"ID", head}});
    QCOMPARE(deleted.size(), 4);
    QStringList lineAmounts;
    for (const LogRow& r : deleted) {
        if (r.tablo == "FATURA") {
            const QStringList h = r.eski.split('\n');
            for (const char* v : {"EVRAK_NO=SİL-1", "UNVANI=ŞÜKRÜ GIDA", "ACIKLAMA=açıklama", "TOPLAM=75.00", "KDV_TOPLAM=15.00",
                                  "GENEL_TOPLAM=90.00", "CARI_ID=1", "TARIH=2026-03-10"})
                QVERIFY2(h.contains(QString::fromUtf8(v)), v);
        } else {
            QCOMPARE(r.tablo, QStringLiteral("FATURA_SATIR"));
            const QStringList l = r.eski.split('\n');
            QVERIFY(l.contains(QStringLiteral("STOK_ID=%1").arg(m_stok)));
            for (const QString& s : l)
                if (s.startsWith("MIKTAR=") || s.startsWith("KDVLI_MATRAH="))
                    lineAmounts << s;
        }
    }
    // Sorting makes the comparison independent of the order in which the lines were logged.
    lineAmounts.sort();
    QCOMPARE(lineAmounts, (QStringList{"KDVLI_MATRAH=12.00", "KDVLI_MATRAH=30.00", "KDVLI_MATRAH=48.00", "MIKTAR=1.0000",
                                       "MIKTAR=2.5000", "MIKTAR=4.0000"}));
}

void TstIslemGecmisi::pricesAndAccountCards()
{
    Database* db = m_s->db.get();
    const int before = lastLogId();
    // A price change on the product card is logged.
    update(db, m_tr.get(), "STOK", m_stok, {{"SATIS_FIYAT", 12.5}});
    // Not a price: the product's shelf is not the log's business.
    update(db, m_tr.get(), "STOK", m_stok, {{"RAF", "A1"}});
    const int cari = insert(db, m_tr.get(), "CARI", {{"KODU", "C-9"}, {"UNVANI", "IŞIK LTD"}, {"RISK_LIMITI", 1000}});
    update(db, m_tr.get(), "CARI", cari, {{"RISK_LIMITI", 5000}, {"TELEFON_1", "555"}});
    Query::execute(db, m_tr.get(), "delete from cari where id = :ID", {{"ID", cari}});
    m_tr->commit();

    const QList<LogRow> rows = log("id > :B", {{"B", before}});
    QStringList seen;
    for (const LogRow& r : rows)
        seen << r.tablo + ' ' + r.islem + ' ' + r.degisen;
    // The product logs only SATIS_FIYAT. The card's insert and delete list no columns, while its
    // update lists TELEFON_1 then RISK_LIMITI.
    QCOMPARE(seen, (QStringList{"STOK D SATIS_FIYAT", "CARI E ", "CARI D TELEFON_1 RISK_LIMITI", "CARI S "}));
    QCOMPARE(rows[0].eski, QStringLiteral("SATIS_FIYAT=10.000000\n"));
    QCOMPARE(rows[0].yeni, QStringLiteral("SATIS_FIYAT=12.500000\n"));
    // For a product row, the log's document number is the product code.
    QCOMPARE(rows[0].evrakNo, QStringLiteral("P1"));
    QCOMPARE(rows[2].eski, QStringLiteral("RISK_LIMITI=1000.00\n"));
    QVERIFY(rows[3].eski.split('\n').contains("UNVANI=IŞIK LTD"));
}

void TstIslemGecmisi::whoAndWhichTill()
{
    // Set while a connection is open, and carried into one opened afterwards.
    data::setSessionContext(QStringLiteral("ROZUZA_KULLANICI"), QStringLiteral("AYŞE"));
    // A second connection, opened after the user was set, must log the same user.
    auto later = m_s->connectAgain();
    Transaction tr(later.get());
    const int before = lastLogId();
    update(m_s->db.get(), m_tr.get(), "STOK", m_stok, {{"FIYAT_1", 1}});
    m_tr->commit();
    update(later.get(), &tr, "STOK", m_stok, {{"FIYAT_2", 2}});
    tr.commit();
    // Clearing the context also reaches the already open second connection, so its next row is not
    // signed in.
    data::setSessionContext(QStringLiteral("ROZUZA_KULLANICI"), {});
    update(later.get(), &tr, "STOK", m_stok, {{"FIYAT_3", 3}});
    tr.commit();

    const QList<LogRow> rows = log("id > :B", {{"B", before}});
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].kullanici, QStringLiteral("AYŞE"));
    QCOMPARE(rows[1].kullanici, QStringLiteral("AYŞE"));
    QCOMPARE(rows[2].kullanici, QStringLiteral("(oturum açılmamış)"));
    // A local connection: no client address, this process named instead.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    for (const LogRow& r : rows) {
        // A local connection logs yerel as its client, and surec must contain this process's id.
        QCOMPARE(r.istemci, QStringLiteral("yerel"));
        QVERIFY2(r.surec.contains(pid), qPrintable(r.surec));
    }
}

void TstIslemGecmisi::logIsAppendOnly()
{
    // Makes a fresh committed log row to try to change.
    update(m_s->db.get(), m_tr.get(), "STOK", m_stok, {{"ALIS_FIYAT", 7}});
    m_tr->commit();
    const int last = lastLogId();
    // Both an update and a delete of a log row must be refused with the append-only message.
    for (const QString& sql : {QStringLiteral("update islem_gecmisi set kullanici = 'X' where id = :ID"),
                               QStringLiteral("delete from islem_gecmisi where id = :ID")}) {
        try {
            Query::execute(m_s->db.get(), m_tr.get(), sql, {{"ID", last}});
            QFAIL(qPrintable("accepted: " + sql));
        } catch (const data::DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("İşlem geçmişi yalnızca eklenebilir")), qPrintable(e.message()));
        }
        // Rolled back after each try, so the refused statement does not spoil the next one.
        m_tr->rollback();
    }
    // The row still carries its original user after both attempts.
    QCOMPARE(log("id = :ID", {{"ID", last}}).value(0).kullanici, QStringLiteral("(oturum açılmamış)"));
}

// Same rows as everyChangeOfEveryKind, one per document kind.
void TstIslemGecmisi::closedPeriod_data() { everyChangeOfEveryKind_data(); }

void TstIslemGecmisi::closedPeriod()
{
    QFETCH(int, kind);
    const Kind k = kinds(m_stok).at(kind).second;
    Database* db = m_s->db.get();
    int line = 0;
    const int head = writeDocument(k, &line);
    // The document is committed before the lock is set, so it already exists on the locked day.
    Query::execute(db, m_tr.get(), "update tanimlar set donem_kilidi = :D", {{"D", kDay}});
    m_tr->commit();

    // Runs a write that must fail with the closed-period message, then rolls back so the next
    // write starts clean.
    const auto refused = [&](const char* what, const std::function<void()>& write) {
        try {
            write();
            QFAIL(qPrintable(QStringLiteral("accepted: ") + what));
        } catch (const data::DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("Dönem kilitli: 10.03.2026 ve öncesi tarihli belgeler eklenemez")),
                     qPrintable(e.message()));
        }
        m_tr->rollback();
    };
    const int edited = k.editTable == k.header ? head : line;
    refused("edit", [&] { update(db, m_tr.get(), k.editTable, edited, {{k.editCol, k.editTo}}); });
    refused("delete", [&] { Query::execute(db, m_tr.get(), QStringLiteral("delete from %1 where id = :ID").arg(k.header), {{"ID", head}}); });
    // A new document dated on the locked day is refused as well.
    refused("new document", [&] { int l = 0; writeDocument(k, &l); });
    if (line) {
        refused("delete line", [&] { Query::execute(db, m_tr.get(), QStringLiteral("delete from %1 where id = :ID").arg(k.lines), {{"ID", line}}); });
        QVariantMap cols = k.lineCols;
        cols.insert(k.fk, head);
        refused("new line", [&] { insert(db, m_tr.get(), k.lines, cols); });
    }
    // Moving the document out of the period is changing it too.
    refused("date moved out", [&] { update(db, m_tr.get(), k.header, head, {{"TARIH", kDay.addDays(30)}}); });

    // Unlocked, the same writes go through.
    Query::execute(db, m_tr.get(), "update tanimlar set donem_kilidi = null");
    m_tr->commit();
    update(db, m_tr.get(), k.editTable, edited, {{k.editCol, k.editTo}});
    Query::execute(db, m_tr.get(), QStringLiteral("delete from %1 where id = :ID").arg(k.header), {{"ID", head}});
    m_tr->commit();
}

void TstIslemGecmisi::closedPeriodLetsPrintingAndLaterDocumentsThrough()
{
    Database* db = m_s->db.get();
    const int old = insert(db, m_tr.get(), "FATURA",
                           {{"TIPI", codes::Tipi::SatisFatura}, {"GIRIS_CIKIS", 2}, {"CARI_ID", 1}, {"TARIH", kDay}, {"YAZDIRILDI", "False"}});
    insert(db, m_tr.get(), "FATURA_SATIR", {{"FATURA_ID", old}, {"STOK_ID", m_stok}, {"MIKTAR", 1}, {"FIYAT", 10}});
    Query::execute(db, m_tr.get(), "update tanimlar set donem_kilidi = :D", {{"D", kDay}});
    m_tr->commit();
    // Printing an old invoice marks it printed; recomputing its totals changes nothing.
    update(db, m_tr.get(), "FATURA", old, {{"YAZDIRILDI", "True"}});
    Query::execute(db, m_tr.get(), "update fatura set islem = 1 where id = :ID", {{"ID", old}});
    // The day after the period is open.
    const int next = insert(db, m_tr.get(), "FATURA",
                            {{"TIPI", codes::Tipi::SatisFatura}, {"GIRIS_CIKIS", 2}, {"CARI_ID", 1}, {"TARIH", kDay.addDays(1)}});
    insert(db, m_tr.get(), "FATURA_SATIR", {{"FATURA_ID", next}, {"STOK_ID", m_stok}, {"MIKTAR", 1}, {"FIYAT", 10}});
    Query::execute(db, m_tr.get(), "delete from fatura where id = :ID", {{"ID", next}});
    m_tr->commit();
    // The lock is cleared first, or deleting the old invoice would be refused.
    Query::execute(db, m_tr.get(), "update tanimlar set donem_kilidi = null");
    Query::execute(db, m_tr.get(), "delete from fatura where id = :ID", {{"ID", old}});
    m_tr->commit();
}

void TstIslemGecmisi::movingTheClosedPeriodIsLogged()
{
    Database* db = m_s->db.get();
    const int before = lastLogId();
    data::setSessionContext(QStringLiteral("ROZUZA_KULLANICI"), QStringLiteral("YONETICI"));
    // The lock is set, moved back, then cleared, with each change committed so it makes its own
    // TANIMLAR row.
    for (const QVariant& d : {QVariant(QDate(2026, 1, 31)), QVariant(QDate(2025, 12, 31)), QVariant()}) {
        Query::execute(db, m_tr.get(), "update tanimlar set donem_kilidi = :D", {{"D", d}});
        m_tr->commit();
    }
    const QList<LogRow> rows = log("id > :B and tablo = 'TANIMLAR'", {{"B", before}});
    QCOMPARE(rows.size(), 3);
    // Dates are logged as yyyy-MM-dd, and these rows carry no trailing newline.
    QCOMPARE(rows[1].eski, QStringLiteral("DONEM_KILIDI=2026-01-31"));
    QCOMPARE(rows[1].yeni, QStringLiteral("DONEM_KILIDI=2025-12-31"));
    // A cleared lock is logged with nothing after the =.
    QCOMPARE(rows[2].yeni, QStringLiteral("DONEM_KILIDI="));
    // The user set before the loop is logged on the row that cleared the lock.
    QCOMPARE(rows[2].kullanici, QStringLiteral("YONETICI"));
}

QTEST_GUILESS_MAIN(TstIslemGecmisi)
#include "tst_islem_gecmisi.moc"

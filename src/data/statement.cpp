/*
 * Wraps one Firebird statement. prepare turns :NAME parameters into positional markers, prepares
 * under a short read-only transaction and lays out input and output message buffers from engine
 * metadata. bind writes QVariants into the input buffer, widening text slots when needed. execute
 * then runs the statement, or openCursor opens a result set that fetch reads row by row through
 * decode. The caller's transaction is passed on each call; openCursor records it and its run
 * number so closeCursor reports back to that run.
 */
#include "statement.h"

#include "database.h"
#include "fb.h"
#include "transaction.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVarLengthArray>

#include <cmath>
#include <cstring>

using namespace Firebird;

namespace data {

// Copies quoted text, identifiers and comments unchanged and replaces each :NAME by ?, appending
// the upper-cased name: "where ID = :id and X = :p_1" becomes "where ID = ? and X = ?" with names
// ID and P_1.
QString translateNamedParams(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // Quoted text or identifier; a doubled quote stays inside.
            const int start = i++;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out += QStringView(sql).mid(start, i - start);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const int start = i;
            while (i < n && sql[i] != u'\n')
                ++i;
            out += QStringView(sql).mid(start, i - start);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += u'?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

namespace {

// Character set id whose text columns are handled as raw bytes rather than UTF-8 strings.
constexpr unsigned kCharsetOctets = 1;

// Powers of ten for decimal scales. 0 to 18 come exactly from the table and anything else from
// std::pow; a scale of -2 uses pow10(2) = 100.
double pow10(int e)
{
    static const double table[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return (e >= 0 && e <= 18) ? table[e] : std::pow(10.0, e);
}

} // namespace

// prepare runs before registration, so a statement whose prepare throws is never registered with
// the database.
Statement::Statement(Database* db, const QString& sql, bool raw) : m_db(db), m_sql(sql), m_raw(raw)
{
    prepare();
    m_db->registerStatement(this);
}

Statement::~Statement()
{
    release();
    // m_db is a QPointer, so a database already destroyed is not called.
    if (m_db)
        m_db->unregisterStatement(this);
}

void Statement::release()
{
    // Errors while freeing are of no use to anyone; the handles are gone either way.
    if (m_rs) {
        // Each pointer is cleared after release, so a second call, such as the destructor after an
        // early release, does nothing, and isValid then reports false.
        m_rs->release();
        m_rs = nullptr;
    }
    if (m_stmt) {
        m_stmt->release();
        m_stmt = nullptr;
    }
    if (m_inMeta) {
        m_inMeta->release();
        m_inMeta = nullptr;
    }
    if (m_outMeta) {
        m_outMeta->release();
        m_outMeta = nullptr;
    }
}

void Statement::prepare()
{
    if (!m_db || !m_db->isOpen())
        throw DbError(QStringLiteral("Veri tabanı bağlantısı açık değil."));
    // Raw statements skip translation, which leaves m_paramNames empty and skips the count check
    // below.
    const QString positional = m_raw ? m_sql : translateNamedParams(m_sql, &m_paramNames);
    const QByteArray text = positional.toUtf8();
    // Preparing needs a transaction; a short read-only one keeps this independent of the caller's.
    fb::call([&] {
        fb::Status st;
        static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
        ITransaction* tra = m_db->attachment()->startTransaction(&st, sizeof tpb, tpb);
        try {
            // The statement is prepared with SQL dialect 3. The temporary transaction is committed
            // on both the failing and the succeeding path, so it never outlives this call.
            m_stmt = m_db->attachment()->prepare(&st, tra, text.size(), text.constData(), 3,
                                                 IStatement::PREPARE_PREFETCH_METADATA);
        } catch (...) {
            tra->commit(&st);
            throw;
        }
        tra->commit(&st);
        // Only plain and FOR UPDATE selects count as selects. A FOR UPDATE select also locks rows,
        // which execute and openCursor report to the transaction as a write.
        const unsigned type = m_stmt->getType(&st);
        m_isSelect = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        m_locksRows = type == isc_info_sql_stmt_select_for_upd;

        // Text parameters always go as UTF8 VARCHAR, widened on demand.
        IMessageMetadata* in = m_stmt->getInputMetadata(&st);
        IMetadataBuilder* b = in->getBuilder(&st);
        const unsigned inCount = in->getCount(&st);
        for (unsigned i = 0; i < inCount; ++i) {
            // The low type bit is the nullable flag and is masked off. Non-binary text inputs are
            // rebuilt as VARYING of at least 64 bytes, so a CHAR(10) parameter becomes
            // VARYING(64).
            const unsigned t = in->getType(&st, i) & ~1u;
            if ((t == SQL_TEXT || t == SQL_VARYING) && in->getCharSet(&st, i) != kCharsetOctets) {
                b->setType(&st, i, SQL_VARYING);
                b->setLength(&st, i, std::max(in->getLength(&st, i), 64u));
            }
        }
        m_inMeta = b->getMetadata(&st);
        b->release();
        in->release();
        m_outMeta = m_stmt->getOutputMetadata(&st);

        // Copies offset, null offset, type, length, subtype and scale of each column into slots.
        // Binary text gets subType -1, which bind and decode test instead of the charset, and the
        // buffer is zero-filled at the full message length.
        auto layout = [&](IMessageMetadata* meta, QVector<Slot>& out, QByteArray& buf) {
            const unsigned count = meta->getCount(&st);
            out.resize(count);
            for (unsigned i = 0; i < count; ++i) {
                out[i] = Slot{meta->getOffset(&st, i), meta->getNullOffset(&st, i), meta->getType(&st, i) & ~1u,
                                meta->getLength(&st, i), meta->getSubType(&st, i), meta->getScale(&st, i)};
                if ((out[i].type == SQL_TEXT || out[i].type == SQL_VARYING) && meta->getCharSet(&st, i) == kCharsetOctets)
                    out[i].subType = -1; // binary text
            }
            buf = QByteArray(int(meta->getMessageLength(&st)), '\0');
        };
        layout(m_inMeta, m_inSlots, m_in);
        layout(m_outMeta, m_outSlots, m_out);
        // Field descriptions mirror the output slots one to one, so field i describes value i of a
        // decoded row.
        m_fields.resize(m_outSlots.size());
        for (int i = 0; i < m_outSlots.size(); ++i) {
            FieldInfo& f = m_fields[i];
            f.name = QString::fromUtf8(m_outMeta->getAlias(&st, i));
            f.relation = QString::fromUtf8(m_outMeta->getRelation(&st, i));
            f.column = QString::fromUtf8(m_outMeta->getField(&st, i));
            f.type = int(m_outSlots[i].type);
            f.subType = m_outSlots[i].subType;
            f.scale = m_outSlots[i].scale;
            f.length = int(m_outSlots[i].length);
        }
    });
    // Each :NAME occurrence yields one name and one marker, so ":A + :A" counts two on both sides;
    // any other difference is reported with the original text.
    if (!m_raw && m_paramNames.size() != m_inSlots.size())
        throw DbError(QStringLiteral("Parametre sayısı uyuşmuyor: %1").arg(m_sql));
}

// Values match m_inSlots by position: missing trailing values become NULL and extra ones are
// ignored. tr is used only for blob parameters.
void Statement::bind(Transaction* tr, const QVector<QVariant>& values)
{
    if (!m_stmt)
        throw DbError(QStringLiteral("Sorgu kapalı."));
    // Text goes to UTF-8 once; parameters that do not fit widen the message before it is filled.
    QVarLengthArray<QByteArray, 16> text(m_inSlots.size());
    bool widen = false;
    for (int i = 0; i < m_inSlots.size() && i < values.size(); ++i) {
        const Slot& s = m_inSlots[i];
        if ((s.type == SQL_VARYING || s.type == SQL_TEXT) && !values[i].isNull()) {
            text[i] = s.subType == -1 && values[i].typeId() == QMetaType::QByteArray ? values[i].toByteArray()
                                                                                   : values[i].toString().toUtf8();
            if (s.type == SQL_VARYING && s.subType != -1 && unsigned(text[i].size()) > s.length)
                widen = true;
        }
    }
    if (widen) {
        fb::call([&] {
            fb::Status st;
            IMetadataBuilder* b = m_inMeta->getBuilder(&st);
            for (int i = 0; i < m_inSlots.size() && i < values.size(); ++i) {
                const Slot& s = m_inSlots[i];
                const unsigned need = unsigned(text[i].size());
                if (s.type == SQL_VARYING && s.subType != -1 && need > s.length)
                    b->setLength(&st, i, std::min(32765u, std::max(need, s.length * 2)));
            }
            IMessageMetadata* m = b->getMetadata(&st);
            b->release();
            m_inMeta->release();
            m_inMeta = m;
            // New metadata changes offsets and message length, so each slot is refreshed and the
            // input buffer is reallocated zeroed before any value is written.
            for (int i = 0; i < m_inSlots.size(); ++i) {
                m_inSlots[i].offset = m->getOffset(&st, i);
                m_inSlots[i].nullOffset = m->getNullOffset(&st, i);
                m_inSlots[i].length = m->getLength(&st, i);
            }
            m_in = QByteArray(int(m->getMessageLength(&st)), '\0');
        });
    }

    char* buf = m_in.data();
    for (int i = 0; i < m_inSlots.size(); ++i) {
        const Slot& s = m_inSlots[i];
        const QVariant v = i < values.size() ? values[i] : QVariant();
        auto* nullFlag = reinterpret_cast<short*>(buf + s.nullOffset);
        char* p = buf + s.offset;
        // NULL and invalid variants only set the null indicator to -1; the value bytes are left
        // untouched.
        if (v.isNull() || !v.isValid()) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        switch (s.type) {
        case SQL_VARYING:
        case SQL_TEXT: {
            QByteArray& bytes = text[i];
            if (unsigned(bytes.size()) > s.length)
                bytes.truncate(int(s.length)); // only octets reach here; the engine reports the rest
            // VARYING is a 2-byte length followed by the bytes. CHAR is filled with spaces to its
            // full length and the bytes are copied over the start.
            if (s.type == SQL_VARYING) {
                const auto len = static_cast<unsigned short>(bytes.size());
                std::memcpy(p, &len, 2);
                std::memcpy(p + 2, bytes.constData(), len);
            } else {
                std::memset(p, ' ', s.length);
                std::memcpy(p, bytes.constData(), size_t(bytes.size()));
            }
            break;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            qint64 x;
            if (s.scale < 0) {
                const double d = v.toDouble();
                x = std::llround(d * pow10(-s.scale));
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
                x = std::llround(v.toDouble());
            } else if (v.typeId() == QMetaType::Bool) {
                x = v.toBool() ? 1 : 0;
            } else {
                bool ok = false;
                x = v.toLongLong(&ok);
                if (!ok)
                    x = std::llround(v.toDouble());
            }
            if (s.type == SQL_SHORT) {
                const auto y = static_cast<short>(x);
                std::memcpy(p, &y, 2);
            } else if (s.type == SQL_LONG) {
                const auto y = static_cast<qint32>(x);
                std::memcpy(p, &y, 4);
            } else {
                std::memcpy(p, &x, 8);
            }
            break;
        }
        case SQL_FLOAT: {
            const auto f = static_cast<float>(v.toDouble());
            std::memcpy(p, &f, 4);
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            const double d = v.toDouble();
            std::memcpy(p, &d, 8);
            break;
        }
        case SQL_TYPE_DATE: {
            // A QDateTime contributes its date, and an invalid date is sent as NULL rather than
            // encoded.
            const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            if (!d.isValid()) {
                *nullFlag = -1;
                break;
            }
            const ISC_DATE x = fb::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TYPE_TIME: {
            const QTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
            if (!t.isValid()) {
                *nullFlag = -1;
                break;
            }
            // Engine time fractions are ten times finer than milliseconds, so 250 ms is encoded as
            // 2500; decode divides by 10 again.
            const ISC_TIME x = fb::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                                      unsigned(t.msec()) * 10);
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TIMESTAMP: {
            QDateTime dt = v.toDateTime();
            // A plain QDate is taken as midnight of that day.
            if (v.typeId() == QMetaType::QDate)
                dt = QDateTime(v.toDate(), QTime(0, 0));
            if (!dt.isValid()) {
                *nullFlag = -1;
                break;
            }
            ISC_TIMESTAMP x;
            x.timestamp_date = fb::util()->encodeDate(unsigned(dt.date().year()), unsigned(dt.date().month()),
                                                      unsigned(dt.date().day()));
            const QTime t = dt.time();
            x.timestamp_time = fb::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                                      unsigned(t.msec()) * 10);
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_BOOLEAN: {
            const char b = v.toBool() ? 1 : 0;
            *p = b;
            break;
        }
        case SQL_BLOB: {
            const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            ISC_QUAD id{};
            fb::call([&] {
                fb::Status st;
                // The blob is created in tr, which handle() starts if needed, and written in
                // 32768-byte segments: 70000 bytes go as 32768, 32768 and 4464. Only the blob id
                // lands in the message. On failure the blob handle is released and the error
                // rethrown.
                IBlob* blob = m_db->attachment()->createBlob(&st, tr->handle(), &id, 0, nullptr);
                try {
                    for (qsizetype off = 0; off < bytes.size(); off += 32768) {
                        const auto chunk = unsigned(std::min<qsizetype>(32768, bytes.size() - off));
                        blob->putSegment(&st, chunk, bytes.constData() + off);
                    }
                    blob->close(&st);
                } catch (...) {
                    blob->release();
                    throw;
                }
            });
            std::memcpy(p, &id, sizeof id);
            break;
        }
        case SQL_NULL:
            // A parameter that is only tested with IS NULL carries nothing but its NULL flag.
            break;
        default:
            throw DbError(QStringLiteral("Desteklenmeyen parametre türü %1").arg(s.type));
        }
    }
}

// Any open cursor is closed first, since the buffers are shared. Everything except a plain select
// marks the transaction as written, and output buffers are passed only when the statement has
// output columns.
void Statement::execute(Transaction* tr, QVector<QVariant>* row)
{
    closeCursor();
    if (!m_isSelect || m_locksRows)
        tr->noteWrite();
    fb::call([&] {
        fb::Status st;
        m_stmt->execute(&st, tr->handle(), m_inMeta, m_in.data(), m_outSlots.isEmpty() ? nullptr : m_outMeta,
                        m_outSlots.isEmpty() ? nullptr : m_out.data());
    });
    if (row && !m_outSlots.isEmpty())
        *row = decodeRow(tr);
}

int Statement::affectedRows() const
{
    return fb::call([&] {
        fb::Status st;
        return int(m_stmt->getAffectedRecords(&st));
    });
}

// Opens with the current input buffer, so bind must come first. The transaction and its run
// counter are stored so the close reaches that run and decode reads blobs there.
void Statement::openCursor(Transaction* tr)
{
    closeCursor();
    if (m_locksRows)
        tr->noteWrite();
    fb::call([&] {
        fb::Status st;
        m_rs = m_stmt->openCursor(&st, tr->handle(), m_inMeta, m_in.data(), m_outMeta, 0);
    });
    m_cursorTr = tr;
    m_cursorRun = tr->run();
    tr->cursorOpened();
}

bool Statement::fetch(QVector<QVariant>& row)
{
    if (!m_rs)
        return false;
    const int r = fb::call([&] {
        fb::Status st;
        return m_rs->fetchNext(&st, m_out.data());
    });
    // Any result other than a row, including end of data, closes the cursor; later calls then
    // return false without asking the engine.
    if (r != IStatus::RESULT_OK) {
        closeCursor();
        return false;
    }
    row = decodeRow(m_cursorTr);
    return true;
}

void Statement::closeCursor()
{
    if (!m_rs)
        return;
    // m_rs is cleared before the engine call, so a failed close never leaves a freed result set
    // behind. The transaction is told the run number recorded when the cursor opened.
    IResultSet* rs = m_rs;
    m_rs = nullptr;
    if (m_cursorTr)
        m_cursorTr->cursorClosed(m_cursorRun);
    try {
        fb::Status st;
        rs->close(&st);
    } catch (const FbException&) {
        // the transaction already ended: the handle only needs releasing
        rs->release();
    }
}

QVector<QVariant> Statement::decodeRow(Transaction* tr)
{
    QVector<QVariant> row(m_outSlots.size());
    for (int i = 0; i < m_outSlots.size(); ++i)
        row[i] = decode(i, tr);
    return row;
}

QVariant Statement::decode(int i, Transaction* tr) const
{
    const Slot& s = m_outSlots[i];
    const char* buf = m_out.constData();
    // A nonzero null indicator gives an invalid QVariant, whatever the value bytes hold.
    if (*reinterpret_cast<const short*>(buf + s.nullOffset))
        return {};
    const char* p = buf + s.offset;
    switch (s.type) {
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, 2);
        if (s.subType == -1)
            return QByteArray(p + 2, len);
        return QString::fromUtf8(p + 2, len);
    }
    case SQL_TEXT: {
        if (s.subType == -1)
            return QByteArray(p, int(s.length));
        // Text CHAR values lose their trailing pad spaces; binary CHAR comes back at its full
        // length as bytes.
        int len = int(s.length);
        while (len > 0 && p[len - 1] == ' ')
            --len;
        return QString::fromUtf8(p, len);
    }
    case SQL_SHORT: {
        short x;
        std::memcpy(&x, p, 2);
        // Scaled integers come back as double, so 1235 with scale -2 gives 12.35. Unscaled SHORT
        // and LONG become int, and INT64 becomes qlonglong.
        return s.scale < 0 ? QVariant(x / pow10(-s.scale)) : QVariant(int(x));
    }
    case SQL_LONG: {
        qint32 x;
        std::memcpy(&x, p, 4);
        return s.scale < 0 ? QVariant(x / pow10(-s.scale)) : QVariant(int(x));
    }
    case SQL_INT64: {
        qint64 x;
        std::memcpy(&x, p, 8);
        return s.scale < 0 ? QVariant(double(x) / pow10(-s.scale)) : QVariant(qlonglong(x));
    }
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return double(f);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, p, 8);
        return d;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE x;
        std::memcpy(&x, p, sizeof x);
        unsigned y, m, d;
        fb::util()->decodeDate(x, &y, &m, &d);
        return QDate(int(y), int(m), int(d));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME x;
        std::memcpy(&x, p, sizeof x);
        unsigned h, mi, sec, frac;
        fb::util()->decodeTime(x, &h, &mi, &sec, &frac);
        return QTime(int(h), int(mi), int(sec), int(frac / 10));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        std::memcpy(&x, p, sizeof x);
        unsigned y, m, d, h, mi, sec, frac;
        fb::util()->decodeDate(x.timestamp_date, &y, &m, &d);
        fb::util()->decodeTime(x.timestamp_time, &h, &mi, &sec, &frac);
        return QDateTime(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(sec), int(frac / 10)));
    }
    case SQL_BOOLEAN:
        return bool(*p);
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        QByteArray bytes;
        fb::call([&] {
            fb::Status st;
            // Read in the given transaction, segment by segment, until the engine reports no more
            // data. Subtype 1 returns a UTF-8 QString; other subtypes return QByteArray.
            IBlob* blob = m_db->attachment()->openBlob(&st, tr->handle(), &id, 0, nullptr);
            try {
                char chunk[32768];
                for (;;) {
                    unsigned got = 0;
                    const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
                    if (r == IStatus::RESULT_NO_DATA)
                        break;
                    bytes.append(chunk, int(got));
                }
                blob->close(&st);
            } catch (...) {
                blob->release();
                throw;
            }
        });
        if (s.subType == 1)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    case SQL_NULL:
        return {};
    default:
        throw DbError(QStringLiteral("Desteklenmeyen alan türü %1").arg(s.type));
    }
}

} // namespace data

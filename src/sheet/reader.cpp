#include "reader.h"
#include "csvreader.h"
#include "xlsreader.h"
#include "xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sheet {

namespace {

// The .xls reader behind the common interface.
class XlsSheet final : public Reader {
public:
    XlsReader reader;
    int rowCount() const override { return reader.rowCount(); }
    int columnCount() const override { return reader.columnCount(); }
    QVariant value(int row, int column) const override { return reader.value(row, column); }
    bool isPercent(int row, int column) const override { return reader.isPercent(row, column); }
    QString sheetName() const override { return reader.sheetName(reader.currentSheet()); }
};

QString cannotRead(const QString& path, const QString& reason)
{
    return QStringLiteral("Dosya okunamadı: %1\r\n%2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

Reader::~Reader() = default;

bool Reader::isPercent(int, int) const
{
    return false;
}

QString Reader::sheetName() const
{
    return {};
}

QString Reader::text(int row, int column, const QLocale& locale) const
{
    return XlsReader::toText(value(row, column), locale);
}

Format detectFormat(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Format::Unknown;
    const QByteArray head = f.read(8);
    if (head.startsWith("PK\x03\x04"))
        return Format::Xlsx;
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) {
        // An encrypted Office Open XML file is a compound file whose streams are named
        // EncryptionInfo and EncryptedPackage; the names sit in the directory in UTF-16.
        static const QByteArray marker = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
        f.seek(0);
        const QByteArray all = f.read(64 * 1024 * 1024);
        return all.contains(marker) ? Format::Encrypted : Format::Xls;
    }
    // Text is taken for CSV only under a name that says so: a workbook saved under the
    // wrong name or a stray text file named .xls is refused, not read as rows of text.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if ((suffix == u"csv" || suffix == u"txt") && !head.contains('\0'))
        return Format::Csv;
    return Format::Unknown;
}

std::unique_ptr<Reader> openWorkbook(const QString& path, QString* error)
{
    auto failed = [&](const QString& message) {
        if (error)
            *error = message;
        return std::unique_ptr<Reader>();
    };
    const QFileInfo info(path);
    if (!info.exists())
        return failed(cannotRead(path, QStringLiteral("Dosya bulunamadı.")));
    if (!info.isFile() || !info.isReadable())
        return failed(cannotRead(path, QStringLiteral("Dosya okunamıyor.")));

    switch (detectFormat(path)) {
    case Format::Xls: {
        auto r = std::make_unique<XlsSheet>();
        if (!r->reader.open(path))
            return failed(r->reader.errorString());
        return r;
    }
    case Format::Xlsx: {
        auto r = std::make_unique<XlsxReader>();
        if (!r->open(path))
            return failed(r->errorString());
        return r;
    }
    case Format::Csv: {
        auto r = std::make_unique<CsvReader>();
        if (!r->open(path))
            return failed(r->errorString());
        return r;
    }
    case Format::Encrypted:
        return failed(cannotRead(path, QStringLiteral("Dosya parola korumalı. Parolayı Excel'de kaldırıp yeniden kaydedin.")));
    case Format::Unknown:
        break;
    }
    return failed(cannotRead(path, QStringLiteral("Dosya bir Excel çalışma kitabı (.xls ya da .xlsx) değil.")
                                      + QStringLiteral(" Metin dosyaları .csv adıyla okunur.")));
}

} // namespace sheet

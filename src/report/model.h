#pragma once
#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>

namespace report {

// Every length in a template is in millimetres; positions are relative to the band.
struct Font {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
};

enum class ItemType { Text, Line, Rect, Picture, Barcode };
enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };
enum class BarcodeType { Ean13, Ean8, Code128 };
enum class LineStyle { Solid, Dash, Dot };

enum Frame { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

// One printable object. A single value type for every kind keeps copying, undo and
// saving simple; each kind reads only the fields that concern it.
struct Item {
    ItemType type = ItemType::Text;
    QString name;
    double x = 0, y = 0, width = 30, height = 5;

    // Text
    QString text;
    Font font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Center;
    QString format;        // see DisplayFormat
    bool wordWrap = true;
    bool canGrow = false;  // grows downwards with its text, and its band with it
    bool hideZero = false;
    QColor color = Qt::black;
    QColor fill;           // invalid = transparent (also for rectangles)

    // Frame of texts and rectangles, and the stroke of lines
    int frame = 0;         // Frame bits; rectangles always draw all four
    double lineWidth = 0.2;
    QColor lineColor = Qt::black;
    LineStyle lineStyle = LineStyle::Solid;

    // Picture: a file path (may hold [expressions]) or a blob field "R1.RESIM"
    QString file;
    QString field;
    bool keepAspect = true;

    // Barcode: data is text with [expressions]
    BarcodeType barcode = BarcodeType::Ean13;
    QString data;
    bool showText = true;

    bool operator==(const Item&) const = default;
};

enum class BandType {
    ReportTitle,
    PageHeader,
    DataHeader,   // column captions of the master data that follows
    GroupHeader,
    MasterData,
    DetailHeader,
    DetailData,
    DetailFooter,
    GroupFooter,
    DataFooter,
    Summary,
    PageFooter,
};

struct Band {
    BandType type = BandType::MasterData;
    QString name;
    double height = 10;

    QString source;       // MasterData, DetailData
    QString masterField;  // DetailData: field of the master row ...
    QString detailField;  // ... that must equal this field of the detail row
    QString group;        // GroupHeader: expression whose change starts a new group
    bool repeat = false;  // headers: print again at the top of every following page
    bool keepTogether = false; // group header: whole group; master data: row with its details
    QString newPage;      // condition; true = start a new page before the band
    QString printIf;      // condition; false = band is left out
    int columns = 1;      // MasterData: labels across the page
    double columnGap = 0;
    QString copies;       // MasterData: expression, how many times each row prints
    bool atBottom = false; // Summary: pushed down to the page footer

    QList<Item> items;
    bool operator==(const Band&) const = default;
};

enum class Paper { A4, A5, A3, Letter, Custom, Roll80, Roll58 };

struct Page {
    Paper paper = Paper::A4;
    double width = 210, height = 297; // Custom only; others follow the paper
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    QList<Band> bands;

    bool isRoll() const { return paper == Paper::Roll80 || paper == Paper::Roll58; }
    // Roll pages report their width and a height of 0: it follows the content.
    QSizeF sizeMm() const;
    bool operator==(const Page&) const = default;
};

struct Template {
    QString title;
    QList<Page> pages;

    static constexpr int kVersion = 1;

    // Empty A4 page with no bands.
    static Template blank();

    bool load(const QString& path, QString* error);
    bool save(const QString& path, QString* error) const;
    bool fromXml(const QByteArray& xml, QString* error);
    QByteArray toXml() const;
    bool operator==(const Template&) const = default;
};

QString bandTypeName(BandType type);      // as stored: "pageHeader"
QString bandTypeCaption(BandType type);   // as shown: "Sayfa Başlığı"
bool isDataBand(BandType type);
// Place a band of this type takes among the others, top to bottom.
int bandOrder(BandType type);

} // namespace report

/*
 * Saves and loads report templates as XML, nested as pages, then bands, then items, with enum
 * values stored as lowercase keywords. Writing goes through Writer, which leaves out any attribute
 * equal to a default-constructed object's value. Reading must therefore start from the same
 * defaults, and Reader overwrites a field only when its attribute is present and valid. Loading
 * descends fromXml, readPage, readBand, readItem, skipping unknown elements, and fromXml assigns
 * to *this only after the whole document has parsed. load and save wrap this with file checks; the
 * functions at the end name, caption and order band types.
 */
#include "report/model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace report {

namespace {

// One entry of a name table, pairing an enum value with its XML keyword.
template <typename E>
struct EnumName {
    E value;
    const char* name;
};

// These keywords are the file format: if one is changed, templates using the old name keep the
// default value when read.
constexpr EnumName<BandType> kBandTypes[] = {
    {BandType::ReportTitle, "reportTitle"}, {BandType::PageHeader, "pageHeader"},
    {BandType::DataHeader, "dataHeader"},   {BandType::GroupHeader, "groupHeader"},
    {BandType::MasterData, "masterData"},   {BandType::DetailHeader, "detailHeader"},
    {BandType::DetailData, "detailData"},   {BandType::DetailFooter, "detailFooter"},
    {BandType::GroupFooter, "groupFooter"}, {BandType::DataFooter, "dataFooter"},
    {BandType::Summary, "summary"},         {BandType::PageFooter, "pageFooter"},
};
constexpr EnumName<Paper> kPapers[] = {
    {Paper::A4, "a4"},         {Paper::A5, "a5"},         {Paper::A3, "a3"},         {Paper::Letter, "letter"},
    {Paper::Custom, "custom"}, {Paper::Roll80, "roll80"}, {Paper::Roll58, "roll58"},
};
constexpr EnumName<HAlign> kHAligns[] = {
    {HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"}, {HAlign::Justify, "justify"}};
constexpr EnumName<VAlign> kVAligns[] = {{VAlign::Top, "top"}, {VAlign::Center, "center"}, {VAlign::Bottom, "bottom"}};
constexpr EnumName<BarcodeType> kBarcodes[] = {
    {BarcodeType::Ean13, "ean13"}, {BarcodeType::Ean8, "ean8"}, {BarcodeType::Code128, "code128"}};
constexpr EnumName<LineStyle> kLineStyles[] = {
    {LineStyle::Solid, "solid"}, {LineStyle::Dash, "dash"}, {LineStyle::Dot, "dot"}};
constexpr EnumName<ItemType> kItemTypes[] = {{ItemType::Text, "text"},
                                             {ItemType::Line, "line"},
                                             {ItemType::Rect, "rect"},
                                             {ItemType::Picture, "picture"},
                                             {ItemType::Barcode, "barcode"}};

// Linear search; a value missing from the table gives an empty name.
template <typename E, size_t N>
QString enumName(const EnumName<E> (&table)[N], E value)
{
    for (const auto& e : table)
        if (e.value == value)
            return QLatin1String(e.name);
    return {};
}

// Matches case-insensitively, so "Center" reads as center; with no match, *out is left as it was
// and false is returned.
template <typename E, size_t N>
bool enumValue(const EnumName<E> (&table)[N], QStringView text, E* out)
{
    for (const auto& e : table)
        if (text.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) {
            *out = e.value;
            return true;
        }
    return false;
}

QString number(double v)
{
    // Hundredths of a millimetre are finer than any printer.
    return QString::number(std::round(v * 100) / 100, 'g', 12);
}

// Sides are written as letters in the fixed order L, T, R, B; no frame gives an empty string.
QString frameText(int frame)
{
    QString s;
    if (frame & FrameLeft) s += QLatin1Char('L');
    if (frame & FrameTop) s += QLatin1Char('T');
    if (frame & FrameRight) s += QLatin1Char('R');
    if (frame & FrameBottom) s += QLatin1Char('B');
    return s;
}

// Accepts the letters in any order and case and ignores unknown ones, so "br" gives bottom plus
// right.
int frameValue(QStringView s)
{
    int f = 0;
    for (QChar c : s) {
        switch (c.toUpper().unicode()) {
        case 'L': f |= FrameLeft; break;
        case 'T': f |= FrameTop; break;
        case 'R': f |= FrameRight; break;
        case 'B': f |= FrameBottom; break;
        default: break;
        }
    }
    return f;
}

// Writes an attribute only when it differs from the default object's value.
class Writer {
public:
    explicit Writer(QXmlStreamWriter& w) : w_(w) {}
    void text(const char* name, const QString& v, const QString& d)
    {
        if (v != d)
            w_.writeAttribute(QLatin1String(name), v);
    }
    void num(const char* name, double v, double d)
    {
        // The rounded texts are compared, so a value that differs from the default only below a
        // hundredth is not written.
        if (number(v) != number(d))
            w_.writeAttribute(QLatin1String(name), number(v));
    }
    void flag(const char* name, bool v, bool d)
    {
        if (v != d)
            w_.writeAttribute(QLatin1String(name), v ? QStringLiteral("1") : QStringLiteral("0"));
    }
    void color(const char* name, const QColor& v, const QColor& d)
    {
        // An invalid colour that differs from a valid default is written as an empty attribute,
        // which Reader::color reads back as an invalid QColor.
        if (v != d)
            w_.writeAttribute(QLatin1String(name), v.isValid() ? v.name() : QString());
    }

private:
    QXmlStreamWriter& w_;
};

// Each getter leaves *out unchanged when its attribute is absent, so the target must already hold
// the default that Writer compared against.
class Reader {
public:
    explicit Reader(const QXmlStreamAttributes& a) : a_(a) {}
    void text(const char* name, QString* out) const
    {
        if (a_.hasAttribute(QLatin1String(name)))
            *out = a_.value(QLatin1String(name)).toString();
    }
    void num(const char* name, double* out) const
    {
        if (!a_.hasAttribute(QLatin1String(name)))
            return;
        bool ok = false;
        const double v = a_.value(QLatin1String(name)).toDouble(&ok);
        // Unparsable, infinite or NaN text is ignored, and the previous value is kept.
        if (ok && std::isfinite(v))
            *out = v;
    }
    void integer(const char* name, int* out) const
    {
        if (!a_.hasAttribute(QLatin1String(name)))
            return;
        bool ok = false;
        const int v = a_.value(QLatin1String(name)).toInt(&ok);
        if (ok)
            *out = v;
    }
    // Only "1" or "true" in any case read as true; any other present value, such as "yes", sets
    // false.
    void flag(const char* name, bool* out) const
    {
        if (!a_.hasAttribute(QLatin1String(name)))
            return;
        const auto v = a_.value(QLatin1String(name));
        *out = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    void color(const char* name, QColor* out) const
    {
        if (!a_.hasAttribute(QLatin1String(name)))
            return;
        // An empty attribute means no colour; text that QColor cannot parse also gives an invalid
        // colour.
        const auto v = a_.value(QLatin1String(name));
        *out = v.isEmpty() ? QColor() : QColor::fromString(v);
    }
    // Unknown keywords are ignored, and the field keeps its current value.
    template <typename E, size_t N>
    void choice(const char* name, const EnumName<E> (&table)[N], E* out) const
    {
        if (a_.hasAttribute(QLatin1String(name)))
            enumValue(table, a_.value(QLatin1String(name)), out);
    }

private:
    const QXmlStreamAttributes& a_;
};

// Writes one item as an element named after its type, with only the attributes that type uses and
// that differ from a default Item; a text item's content goes into the element body.
void writeItem(QXmlStreamWriter& xml, const Item& it)
{
    // The default item against which every omitted attribute is measured.
    static const Item d;
    xml.writeStartElement(enumName(kItemTypes, it.type));
    Writer w(xml);
    w.text("name", it.name, d.name);
    w.num("x", it.x, d.x);
    w.num("y", it.y, d.y);
    w.num("width", it.width, d.width);
    w.num("height", it.height, d.height);
    switch (it.type) {
    case ItemType::Text:
        w.text("font", it.font.family, d.font.family);
        w.num("size", it.font.size, d.font.size);
        w.flag("bold", it.font.bold, d.font.bold);
        w.flag("italic", it.font.italic, d.font.italic);
        w.flag("underline", it.font.underline, d.font.underline);
        w.text("align", enumName(kHAligns, it.halign), enumName(kHAligns, d.halign));
        w.text("valign", enumName(kVAligns, it.valign), enumName(kVAligns, d.valign));
        w.text("format", it.format, d.format);
        w.flag("wrap", it.wordWrap, d.wordWrap);
        w.flag("grow", it.canGrow, d.canGrow);
        w.flag("hideZero", it.hideZero, d.hideZero);
        w.color("color", it.color, d.color);
        w.color("fill", it.fill, d.fill);
        w.text("frame", frameText(it.frame), frameText(d.frame));
        // A text object's line width and colour are written only when at least one frame side is
        // set.
        if (it.frame) {
            w.num("lineWidth", it.lineWidth, d.lineWidth);
            w.color("lineColor", it.lineColor, d.lineColor);
        }
        break;
    case ItemType::Line:
    case ItemType::Rect:
        w.num("lineWidth", it.lineWidth, d.lineWidth);
        w.color("lineColor", it.lineColor, d.lineColor);
        w.text("lineStyle", enumName(kLineStyles, it.lineStyle), enumName(kLineStyles, d.lineStyle));
        if (it.type == ItemType::Rect)
            w.color("fill", it.fill, d.fill);
        break;
    case ItemType::Picture:
        w.text("file", it.file, d.file);
        w.text("field", it.field, d.field);
        w.flag("keepAspect", it.keepAspect, d.keepAspect);
        break;
    case ItemType::Barcode:
        w.text("kind", enumName(kBarcodes, it.barcode), enumName(kBarcodes, d.barcode));
        w.text("data", it.data, d.data);
        w.flag("showText", it.showText, d.showText);
        break;
    }
    // Only text items get a body; pictures and barcodes keep their content in attributes.
    if (it.type == ItemType::Text && !it.text.isEmpty())
        xml.writeCharacters(it.text);
    xml.writeEndElement();
}

// Every known attribute is read whatever the type, relying on absent ones keeping the Item
// defaults.
void readItem(QXmlStreamReader& xml, ItemType type, Item* it)
{
    it->type = type;
    const QXmlStreamAttributes attrs = xml.attributes();
    Reader r(attrs);
    r.text("name", &it->name);
    r.num("x", &it->x);
    r.num("y", &it->y);
    r.num("width", &it->width);
    r.num("height", &it->height);
    r.text("font", &it->font.family);
    r.num("size", &it->font.size);
    r.flag("bold", &it->font.bold);
    r.flag("italic", &it->font.italic);
    r.flag("underline", &it->font.underline);
    r.choice("align", kHAligns, &it->halign);
    r.choice("valign", kVAligns, &it->valign);
    r.text("format", &it->format);
    r.flag("wrap", &it->wordWrap);
    r.flag("grow", &it->canGrow);
    r.flag("hideZero", &it->hideZero);
    r.color("color", &it->color);
    r.color("fill", &it->fill);
    // A present but empty frame attribute clears all sides.
    if (attrs.hasAttribute(QLatin1String("frame")))
        it->frame = frameValue(attrs.value(QLatin1String("frame")));
    r.num("lineWidth", &it->lineWidth);
    r.color("lineColor", &it->lineColor);
    r.choice("lineStyle", kLineStyles, &it->lineStyle);
    r.text("file", &it->file);
    r.text("field", &it->field);
    r.flag("keepAspect", &it->keepAspect);
    r.choice("kind", kBarcodes, &it->barcode);
    r.text("data", &it->data);
    r.flag("showText", &it->showText);
    // Text lives in the element body; child elements of a future version are skipped.
    QString body;
    // Consumes everything up to this element's end tag, so the caller's readNextStartElement loop
    // resumes at the next sibling; text split across several character tokens is concatenated.
    while (xml.readNext() != QXmlStreamReader::EndElement && !xml.atEnd()) {
        if (xml.isCharacters())
            body += xml.text();
        else if (xml.isStartElement())
            xml.skipCurrentElement();
    }
    // Body text of other item types is read and discarded.
    if (type == ItemType::Text)
        it->text = body;
}

void readBand(QXmlStreamReader& xml, Band* b)
{
    const QXmlStreamAttributes attrs = xml.attributes();
    Reader r(attrs);
    r.choice("type", kBandTypes, &b->type);
    r.text("name", &b->name);
    r.num("height", &b->height);
    r.text("source", &b->source);
    r.text("masterField", &b->masterField);
    r.text("detailField", &b->detailField);
    r.text("group", &b->group);
    r.flag("repeat", &b->repeat);
    r.flag("keepTogether", &b->keepTogether);
    r.text("newPage", &b->newPage);
    r.text("printIf", &b->printIf);
    r.integer("columns", &b->columns);
    // The column count is forced into 1 to 50, so a stored 0 becomes 1 and 80 becomes 50.
    b->columns = std::clamp(b->columns, 1, 50);
    r.num("columnGap", &b->columnGap);
    r.text("copies", &b->copies);
    r.flag("atBottom", &b->atBottom);
    while (xml.readNextStartElement()) {
        ItemType type;
        // Elements that are not a known item kind are skipped whole, so they do not stop the load.
        if (enumValue(kItemTypes, xml.name(), &type)) {
            Item it;
            readItem(xml, type, &it);
            b->items.append(it);
        } else {
            xml.skipCurrentElement();
        }
    }
}

void readPage(QXmlStreamReader& xml, Page* p)
{
    const QXmlStreamAttributes attrs = xml.attributes();
    Reader r(attrs);
    r.choice("paper", kPapers, &p->paper);
    r.num("width", &p->width);
    r.num("height", &p->height);
    r.flag("landscape", &p->landscape);
    r.num("left", &p->marginLeft);
    r.num("top", &p->marginTop);
    r.num("right", &p->marginRight);
    r.num("bottom", &p->marginBottom);
    while (xml.readNextStartElement()) {
        // Only band elements are read; any other child of a page is skipped.
        if (xml.name() == QLatin1String("band")) {
            Band b;
            readBand(xml, &b);
            p->bands.append(b);
        } else {
            xml.skipCurrentElement();
        }
    }
}

} // namespace

// Roll papers return height 0 and ignore landscape; custom paper uses the stored width and height.
QSizeF Page::sizeMm() const
{
    QSizeF s;
    switch (paper) {
    case Paper::A4: s = {210, 297}; break;
    case Paper::A5: s = {148, 210}; break;
    case Paper::A3: s = {297, 420}; break;
    case Paper::Letter: s = {215.9, 279.4}; break;
    case Paper::Custom: s = {width, height}; break;
    case Paper::Roll80: return {80, 0};
    case Paper::Roll58: return {58, 0};
    }
    // Landscape swaps the sides, so A4 becomes 297 by 210.
    return landscape ? s.transposed() : s;
}

// Starts with one default page, as fromXml also does when a file has no pages.
Template Template::blank()
{
    Template t;
    t.pages.append(Page{});
    return t;
}

QByteArray Template::toXml() const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    xml.writeAttribute(QStringLiteral("version"), QString::number(kVersion));
    if (!title.isEmpty())
        xml.writeAttribute(QStringLiteral("title"), title);
    // The default page and band are the references for omitted attributes, as the default item is
    // in writeItem.
    static const Page dp;
    static const Band db;
    for (const Page& p : pages) {
        xml.writeStartElement(QStringLiteral("page"));
        Writer w(xml);
        w.text("paper", enumName(kPapers, p.paper), enumName(kPapers, dp.paper));
        // Width and height are written only for custom paper, and are compared against -1, so any
        // real size is stored.
        if (p.paper == Paper::Custom) {
            w.num("width", p.width, -1);
            w.num("height", p.height, -1);
        }
        w.flag("landscape", p.landscape, dp.landscape);
        w.num("left", p.marginLeft, dp.marginLeft);
        w.num("top", p.marginTop, dp.marginTop);
        w.num("right", p.marginRight, dp.marginRight);
        w.num("bottom", p.marginBottom, dp.marginBottom);
        for (const Band& b : p.bands) {
            xml.writeStartElement(QStringLiteral("band"));
            // The type is what a band is: always written.
            xml.writeAttribute(QStringLiteral("type"), bandTypeName(b.type));
            w.text("name", b.name, db.name);
            w.num("height", b.height, db.height);
            w.text("source", b.source, db.source);
            w.text("masterField", b.masterField, db.masterField);
            w.text("detailField", b.detailField, db.detailField);
            w.text("group", b.group, db.group);
            w.flag("repeat", b.repeat, db.repeat);
            w.flag("keepTogether", b.keepTogether, db.keepTogether);
            w.text("newPage", b.newPage, db.newPage);
            w.text("printIf", b.printIf, db.printIf);
            // Columns are an integer and are written directly, not through Writer::num's rounded
            // text.
            if (b.columns != db.columns)
                xml.writeAttribute(QStringLiteral("columns"), QString::number(b.columns));
            w.num("columnGap", b.columnGap, db.columnGap);
            w.text("copies", b.copies, db.copies);
            w.flag("atBottom", b.atBottom, db.atBottom);
            for (const Item& it : b.items)
                writeItem(xml, it);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

// Parses into a local template, so on any failure *this is left unchanged.
bool Template::fromXml(const QByteArray& data, QString* error)
{
    QXmlStreamReader xml(data);
    Template t;
    // The first element must be report; otherwise the error gives the stream's line and message,
    // or a not-a-template message if the stream saw no error.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("report")) {
        if (error)
            *error = xml.hasError() ? QStringLiteral("satır %1: %2").arg(xml.lineNumber()).arg(xml.errorString())
                                    : QStringLiteral("rapor şablonu değil");
        return false;
    }
    const QStringView version = xml.attributes().value(QLatin1String("version"));
    // A missing version is accepted, and so is a non-numeric one, since it reads as 0; only a
    // number above kVersion is refused.
    if (!version.isEmpty() && version.toInt() > kVersion) {
        if (error)
            *error = QStringLiteral("şablon sürümü %1, bu program %2. sürüme kadar okuyabilir")
                         .arg(version.toString())
                         .arg(kVersion);
        return false;
    }
    t.title = xml.attributes().value(QLatin1String("title")).toString();
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("page")) {
            Page p;
            readPage(xml, &p);
            t.pages.append(p);
        } else {
            xml.skipCurrentElement();
        }
    }
    // A stream error found after some pages were read still rejects the whole file.
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("satır %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    if (t.pages.isEmpty())
        t.pages.append(Page{});
    *this = std::move(t);
    return true;
}

bool Template::load(const QString& path, QString* error)
{
    QFile f(path);
    // Existence is checked first, so a missing file, a file that cannot be opened and a file that
    // does not parse each get their own message, all showing the path with native separators.
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("Rapor şablonu bulunamadı: %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Rapor şablonu açılamadı: %1\n%2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    QString detail;
    if (!fromXml(f.readAll(), &detail)) {
        if (error)
            *error = QStringLiteral("Rapor şablonu okunamadı: %1\n%2").arg(QDir::toNativeSeparators(path), detail);
        return false;
    }
    return true;
}

bool Template::save(const QString& path, QString* error) const
{
    QSaveFile f(path);
    // QSaveFile replaces the target only on commit, so a failure in open, write or commit leaves
    // any previous file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(toXml()) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("Rapor şablonu kaydedilemedi: %1\n%2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    return true;
}

QString bandTypeName(BandType type)
{
    // The same keyword toXml writes as a band's type attribute.
    return enumName(kBandTypes, type);
}

// Human-readable Turkish captions for each band type; a value outside the enum gives an empty
// string.
QString bandTypeCaption(BandType type)
{
    switch (type) {
    case BandType::ReportTitle: return QStringLiteral("Rapor Başlığı");
    case BandType::PageHeader: return QStringLiteral("Sayfa Başlığı");
    case BandType::DataHeader: return QStringLiteral("Veri Başlığı");
    case BandType::GroupHeader: return QStringLiteral("Grup Başlığı");
    case BandType::MasterData: return QStringLiteral("Ana Veri");
    case BandType::DetailHeader: return QStringLiteral("Detay Başlığı");
    case BandType::DetailData: return QStringLiteral("Detay Veri");
    case BandType::DetailFooter: return QStringLiteral("Detay Altlığı");
    case BandType::GroupFooter: return QStringLiteral("Grup Altlığı");
    case BandType::DataFooter: return QStringLiteral("Veri Altlığı");
    case BandType::Summary: return QStringLiteral("Rapor Özeti");
    case BandType::PageFooter: return QStringLiteral("Sayfa Altlığı");
    }
    return {};
}

bool isDataBand(BandType type)
{
    // Only master and detail data bands count as data bands.
    return type == BandType::MasterData || type == BandType::DetailData;
}

int bandOrder(BandType type)
{
    // The order is the numeric value of BandType, so it follows the enum's declaration order.
    return int(type);
}

} // namespace report

/*
 * Turns a Template into a Document of pages with drawing ops. Layouter first compiles every band,
 * parsing texts and conditions and binding field names to slots over the registered sources; then
 * it lays the bands out page by page. It is also the EvalContext: fields read the row each slot
 * currently points at, and aggregates read the rows chosen by scope_ and bandType_, which
 * printBand sets before it evaluates anything. Repeating headers wait in actives_, and startPage
 * reprints them. When Pages is used inside a larger expression, the layout runs a second time with
 * the page count known.
 */
#include "report/document.h"
#include "report/expression.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <limits>

namespace report {

namespace {

// Stands in for [Pages] until the page count is known; replaced when painting.
constexpr char16_t kPagesMark = 0xE000;
// Bottom limit for roll pages. No band height reaches it, so height alone never breaks a roll
// page, and it stays well below the largest double.
constexpr double kUnlimited = std::numeric_limits<double>::max() / 4;

// Conditions and group keys may be written with or without brackets.
QString bare(const QString& text)
{
    const QString t = text.trimmed();
    // Only one outer pair is stripped: "[A > 0]" becomes "A > 0", while "[A] + [B]" has two '['
    // and stays as written.
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')) && t.count(QLatin1Char('[')) == 1)
        return t.mid(1, t.size() - 2);
    return t;
}

// One item with its parsed text and display format; blob holds a picture's field expression and is
// used only when hasBlob is set.
struct CompiledItem {
    const Item* item = nullptr;
    TextTemplate text; // text, barcode data, picture file
    DisplayFormat format;
    Node blob;
    bool hasBlob = false;
};

// A band with its compiled conditions, each used only when its has-flag is set. slot indexes
// slots_ or is -1; masterField and detailField are field indices in the master's and the detail's
// source, -1 when unknown.
struct CompiledBand {
    const Band* band = nullptr;
    std::vector<CompiledItem> items;
    Node printIf, newPage, copies, group;
    bool hasPrintIf = false, hasNewPage = false, hasCopies = false, hasGroup = false;
    bool hasGrow = false;
    int slot = -1;
    int masterField = -1, detailField = -1;
};

// One master data band and the bands bound to it. After compile, groupFooters has exactly as many
// entries as groupHeaders, with nullptr where a level has no footer.
struct Section {
    CompiledBand* header = nullptr;
    std::vector<CompiledBand*> groupHeaders, groupFooters; // outer first, footers aligned
    CompiledBand* master = nullptr;
    CompiledBand* detailHeader = nullptr;
    CompiledBand* detail = nullptr;
    CompiledBand* detailFooter = nullptr;
    CompiledBand* footer = nullptr;
};

// Bands of one template page; title, page header, page footer and summary are the first band of
// their type on that page.
struct CompiledPage {
    const Page* page = nullptr;
    CompiledBand *title = nullptr, *pageHeader = nullptr, *pageFooter = nullptr, *summary = nullptr;
    std::vector<Section> sections;
};

// A data source as expressions see it; rows is read once, when the slot is created.
struct Slot {
    QString name;
    std::shared_ptr<DataSource> source;
    int rows = 0;
    int row = -1; // row being printed; -1 = the source's own current row
    // detail field index -> key text -> rows, built on first use
    QHash<int, QHash<QString, std::vector<int>>> index;
};

// Which rows an aggregate runs over, set by the band being printed.
struct Scope {
    enum Kind { Report, Group, Detail } kind = Report;
    const Section* section = nullptr;
    // Group covers the half-open range: rows first up to last - 1.
    int first = 0, last = 0; // Group: master rows
    int masterRow = -1;      // Detail
};

// A repeating header and the scope it was first printed with, reprinted at the top of each
// following page.
struct Active {
    CompiledBand* band;
    Scope scope;
};

} // namespace

// Compiles a template and lays it out; render makes a new instance for each call.
class Layouter : public EvalContext {
public:
    Layouter(const SourceRegistry& registry, const RenderOptions& options) : registry_(registry), options_(options) {}

    Document run(const Template& tpl, QStringList* warnings)
    {
        Document doc;
        // The template is copied into the document before compiling. Bands, items and ops point
        // into that copy, so they stay valid for as long as the document lives.
        doc.template_ = std::make_shared<const Template>(tpl);
        doc.title_ = tpl.title;
        compile(*doc.template_, warnings);
        layout(doc);
        if (pagesInExpression_) { // [Pages] inside arithmetic: lay out again knowing the count
            totalPages_ = int(doc.pages_.size());
            doc.pages_.clear();
            // Rows go back to the sources' current rows. Caches, variable values and compiled
            // bands are kept for the second pass.
            for (Slot& s : slots_)
                s.row = -1;
            layout(doc);
        }
        return doc;
    }

    // EvalContext
    QVariant field(const Node& n) override
    {
        if (n.slot < 0 || n.field < 0)
            return {};
        const Slot& s = slots_[size_t(n.slot)];
        // A row set on the slot wins over the source's current row; a row outside 0..rows-1 gives
        // an invalid value.
        const int row = s.row >= 0 ? s.row : s.source->currentRow();
        if (row < 0 || row >= s.rows)
            return {};
        return s.source->value(row, n.field);
    }

    QVariant variable(const QString& name) override
    {
        // Names are cached case-insensitively by upper-casing them. The callback still gets the
        // name as written, and an invalid result is cached as well.
        const QString key = name.toUpper();
        auto it = variables_.constFind(key);
        if (it != variables_.cend())
            return *it;
        // Variables do not change while one report is prepared; ask once.
        const QVariant v = options_.variables ? options_.variables(name) : QVariant();
        variables_.insert(key, v);
        return v;
    }

    QVariant builtin(int id) override
    {
        switch (id) {
        // Page is the number of the page being laid out; Pages stays 0 until a first pass has
        // counted the pages.
        case Node::Page: return pageNo_;
        case Node::Pages: return totalPages_;
        case Node::Date: return options_.now.date();
        case Node::Time: return options_.now.time();
        case Node::Line: return line_;
        }
        return {};
    }

    QVariant aggregate(const Node& n) override
    {
        // An unbound source aggregates like an empty one.
        if (n.slot < 0)
            return n.id == Node::Sum || n.id == Node::Count ? QVariant(0) : QVariant();
        Slot& s = slots_[size_t(n.slot)];
        // A Count whose argument is a variable node counts the rows in scope without evaluating
        // anything; any other Count counts valid, non-null values.
        const bool countRows = n.id == Node::Count && n.args[0].kind == Node::Variable;
        // The slot's row is stepped over each row in scope and put back afterwards, so the band
        // being printed keeps its own row.
        const int saved = s.row;
        double sum = 0, best = 0;
        int count = 0;
        forRows(n.slot, [&](int row) {
            s.row = row;
            if (countRows) {
                ++count;
                return;
            }
            const QVariant v = evaluate(n.args[0], *this);
            double d = 0;
            if (n.id == Node::Count) {
                if (v.isValid() && !v.isNull())
                    ++count;
                return;
            }
            if (!toNumber(v, &d))
                return;
            // The first numeric value seeds best, and Min and Max then replace it. Example: values
            // 3, then text that is not a number, then 5 give Sum 8, Avg 4, Min 3 and Max 5, while
            // a plain Count counts all three.
            if (count == 0 || (n.id == Node::Min && d < best) || (n.id == Node::Max && d > best))
                best = d;
            sum += d;
            ++count;
        });
        s.row = saved;
        switch (n.id) {
        case Node::Sum: return sum;
        case Node::Count: return count;
        case Node::Avg: return count ? QVariant(sum / count) : QVariant();
        // Min, Max and any other id return best, or an invalid value when no row was numeric.
        default: return count ? QVariant(best) : QVariant();
        }
    }

private:
    // ---------- compiling ----------

    int slotFor(const QString& name)
    {
        if (name.isEmpty())
            return -1;
        // Names match case-insensitively. A name that found no source before returns -1 again
        // without asking the registry.
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return slots_[i].source ? int(i) : -1;
        // Every new name gets a slot, even one without a source, so the registry is asked once per
        // name; nodes only receive the index of a slot that has a source.
        Slot s;
        s.name = name;
        s.source = registry_.find(name);
        s.rows = s.source ? s.source->rowCount() : 0;
        slots_.push_back(std::move(s));
        return slots_.back().source ? int(slots_.size() - 1) : -1;
    }

    void resolve(Node& n)
    {
        // Fields get both a slot and a field index; aggregates get only the slot.
        if (n.kind == Node::Field) {
            n.slot = slotFor(n.source);
            n.field = n.slot >= 0 ? slots_[size_t(n.slot)].source->fieldIndex(n.name) : -1;
        } else if (n.kind == Node::Aggregate) {
            n.slot = slotFor(n.source);
        }
    }

    void compileText(TextTemplate& t, QStringList* warnings, const QString& where)
    {
        if (!t.error.isEmpty() && warnings)
            warnings->append(QStringLiteral("%1: %2").arg(where, t.error));
        t.forEach([this](Node& n) { resolve(n); });
        // Pages alone in brackets is painted later from a mark. Pages inside a larger expression
        // needs its value while evaluating, so it sets pagesInExpression_, which makes run lay out
        // a second time.
        for (const TextTemplate::Part& p : t.parts)
            if (p.isExpression && p.expression.uses(Node::Builtin, Node::Pages)
                && !(p.expression.kind == Node::Builtin && p.expression.id == Node::Pages))
                pagesInExpression_ = true;
    }

    bool compileCondition(const QString& text, Node* out, QStringList* warnings, const QString& where)
    {
        // An empty condition compiles to nothing, and so does one that fails to parse, which is
        // also reported. In both cases the band behaves as if it had no condition.
        if (text.trimmed().isEmpty())
            return false;
        QString error;
        if (!parseExpression(bare(text), out, &error)) {
            if (warnings)
                warnings->append(QStringLiteral("%1: %2").arg(where, error));
            return false;
        }
        forEachNode(*out, [this](Node& n) { resolve(n); });
        return true;
    }

    CompiledBand* compileBand(const Band& b, QStringList* warnings)
    {
        // bands_ owns each band through unique_ptr, so the returned pointer stays valid while more
        // bands are compiled.
        auto cb = std::make_unique<CompiledBand>();
        cb->band = &b;
        const QString where = b.name.isEmpty() ? bandTypeCaption(b.type) : b.name;
        cb->hasPrintIf = compileCondition(b.printIf, &cb->printIf, warnings, where);
        cb->hasNewPage = compileCondition(b.newPage, &cb->newPage, warnings, where);
        cb->hasCopies = compileCondition(b.copies, &cb->copies, warnings, where);
        cb->hasGroup = compileCondition(b.group, &cb->group, warnings, where);
        // Only data bands bind a source; for any other band slot stays -1.
        if (isDataBand(b.type))
            cb->slot = slotFor(b.source);
        for (const Item& it : b.items) {
            CompiledItem ci;
            ci.item = &it;
            const QString itemWhere = where + QLatin1Char('/') + (it.name.isEmpty() ? QStringLiteral("nesne") : it.name);
            switch (it.type) {
            case ItemType::Text:
                ci.text = TextTemplate::parse(it.text);
                ci.format = DisplayFormat::parse(it.format);
                cb->hasGrow = cb->hasGrow || it.canGrow;
                break;
            case ItemType::Barcode:
                ci.text = TextTemplate::parse(it.data);
                break;
            case ItemType::Picture:
                ci.text = TextTemplate::parse(it.file);
                // A picture can have both a file template and a field; picture tries the field
                // first.
                ci.hasBlob = compileCondition(it.field, &ci.blob, warnings, itemWhere);
                break;
            default:
                break;
            }
            compileText(ci.text, warnings, itemWhere);
            cb->items.push_back(std::move(ci));
        }
        bands_.push_back(std::move(cb));
        return bands_.back().get();
    }

    void compile(const Template& tpl, QStringList* warnings)
    {
        for (const Page& page : tpl.pages) {
            CompiledPage cp;
            cp.page = &page;
            // Data headers and group headers seen before a master data band wait here and attach
            // to the next one. A later data header replaces a waiting one, and any still waiting
            // at the end of the page are dropped.
            CompiledBand* pendingHeader = nullptr;
            std::vector<CompiledBand*> pendingGroups;
            int currentIndex = -1;
            std::vector<CompiledBand*> footers;
            const auto closeSection = [&] {
                if (currentIndex < 0)
                    return;
                Section* current = &cp.sections[size_t(currentIndex)];
                // Footers follow the data innermost first; line them up with their headers.
                const size_t k = current->groupHeaders.size();
                current->groupFooters.assign(k, nullptr);
                // Example: headers G1, G2 (outer first) followed by footers F2, F1 give
                // groupFooters [F1, F2]. A single footer goes to the innermost level, and footers
                // beyond the header count are dropped.
                for (size_t i = 0; i < footers.size() && i < k; ++i)
                    current->groupFooters[k - 1 - i] = footers[i];
                footers.clear();
            };
            // Sections are reached through their index: push_back may move them.
            for (const Band& b : page.bands) {
                CompiledBand* cb = compileBand(b, warnings);
                Section* current = currentIndex < 0 ? nullptr : &cp.sections[size_t(currentIndex)];
                switch (b.type) {
                // Only the first title, page header, page footer and summary on a page count;
                // later ones are compiled but never printed.
                case BandType::ReportTitle: if (!cp.title) cp.title = cb; break;
                case BandType::PageHeader: if (!cp.pageHeader) cp.pageHeader = cb; break;
                case BandType::PageFooter: if (!cp.pageFooter) cp.pageFooter = cb; break;
                case BandType::Summary: if (!cp.summary) cp.summary = cb; break;
                case BandType::DataHeader: pendingHeader = cb; break;
                case BandType::GroupHeader: pendingGroups.push_back(cb); break;
                case BandType::MasterData: {
                    closeSection();
                    Section s;
                    s.header = pendingHeader;
                    s.groupHeaders = pendingGroups;
                    s.master = cb;
                    cp.sections.push_back(s);
                    currentIndex = int(cp.sections.size()) - 1;
                    pendingHeader = nullptr;
                    pendingGroups.clear();
                    break;
                }
                // Detail and footer bands that come before the first master data band have no
                // section and are dropped. A second band of the same detail type replaces the
                // first.
                case BandType::DetailHeader: if (current) current->detailHeader = cb; break;
                case BandType::DetailData:
                    if (current) {
                        current->detail = cb;
                        // masterField is looked up in the master's source and detailField in the
                        // detail's; either stays -1 when its source is unbound.
                        if (current->master->slot >= 0)
                            cb->masterField = slots_[size_t(current->master->slot)].source->fieldIndex(b.masterField);
                        if (cb->slot >= 0)
                            cb->detailField = slots_[size_t(cb->slot)].source->fieldIndex(b.detailField);
                    }
                    break;
                case BandType::DetailFooter: if (current) current->detailFooter = cb; break;
                case BandType::GroupFooter: if (current) footers.push_back(cb); break;
                case BandType::DataFooter: if (current) current->footer = cb; break;
                }
            }
            closeSection();
            pages_.push_back(std::move(cp));
        }
    }

    // ---------- evaluating ----------

    QString evalText(const CompiledItem& ci)
    {
        QString out;
        bool anyNonZero = false, anyExpression = false;
        for (const TextTemplate::Part& p : ci.text.parts) {
            if (!p.isExpression) {
                out += p.literal;
                continue;
            }
            anyExpression = true;
            // Pages alone emits the mark, which counts as non-zero, so hideZero never hides a text
            // just because of it.
            if (p.expression.kind == Node::Builtin && p.expression.id == Node::Pages && !pagesInExpression_) {
                out += QChar(kPagesMark);
                anyNonZero = true;
                continue;
            }
            const QVariant v = evaluate(p.expression, *this);
            if (!isZeroValue(v) && !(v.isNull() || !v.isValid()))
                anyNonZero = true;
            out += formatValue(v, ci.format, options_.numbers);
        }
        // hideZero blanks the whole text, literals included, when every expression was zero, null
        // or invalid; "Tutar: [X]" with X = 0 gives an empty string. A text without expressions is
        // never hidden.
        if (ci.item->hideZero && anyExpression && !anyNonZero)
            return {};
        return out;
    }

    bool condition(const Node& n) { return isTrue(evaluate(n, *this)); }

    std::vector<int>* detailRows(const Section& sec, int masterRow)
    {
        // Shared empty result for every case that has no detail rows.
        static std::vector<int> none;
        const CompiledBand* d = sec.detail;
        if (!d || d->slot < 0)
            return &none;
        Slot& ds = slots_[size_t(d->slot)];
        // The key index is built on the first call for this detail field and then reused; each key
        // is the detail field's value as text in the default format.
        auto& byKey = ds.index[d->detailField];
        if (byKey.isEmpty()) {
            // Without a key pair every master row gets all detail rows.
            for (int r = 0; r < ds.rows; ++r)
                byKey[d->detailField >= 0 ? formatValue(ds.source->value(r, d->detailField), {}, {}) : QString()]
                    .push_back(r);
        }
        QString key;
        if (d->detailField >= 0) {
            // With a detail key but no usable master field, no rows match. Both sides are compared
            // as text in the default format.
            if (sec.master->slot < 0 || d->masterField < 0)
                return &none;
            key = formatValue(slots_[size_t(sec.master->slot)].source->value(masterRow, d->masterField), {}, {});
        }
        auto it = byKey.find(key);
        return it == byKey.end() ? &none : &*it;
    }

    template <typename F>
    void forRows(int slot, F&& f)
    {
        // Page header and footer aggregate only over the rows of each slot printed on the current
        // page, which gives page totals.
        if (bandType_ == BandType::PageFooter || bandType_ == BandType::PageHeader) {
            for (int r : pageRows_[size_t(slot)])
                f(r);
            return;
        }
        const Section* sec = scope_.section;
        const int masterSlot = sec ? sec->master->slot : -1;
        const int detailSlot = sec && sec->detail ? sec->detail->slot : -1;
        // Group scope covers master rows first to last - 1; for the detail slot it covers the
        // details of each of those masters.
        if (scope_.kind == Scope::Group && slot == masterSlot) {
            for (int r = scope_.first; r < scope_.last; ++r)
                f(r);
            return;
        }
        if (scope_.kind == Scope::Group && slot == detailSlot) {
            for (int m = scope_.first; m < scope_.last; ++m)
                for (int r : *detailRows(*sec, m))
                    f(r);
            return;
        }
        // Detail scope narrows only the detail slot, to the current master's rows.
        if (scope_.kind == Scope::Detail && slot == detailSlot) {
            for (int r : *detailRows(*sec, scope_.masterRow))
                f(r);
            return;
        }
        // Otherwise every row of the slot counts, as for the title, the summary and data footers.
        for (int r = 0; r < slots_[size_t(slot)].rows; ++r)
            f(r);
    }

    // ---------- laying out ----------

    struct Snapshot {
        // Everything printBand and startPage move, so a keep-together block can be undone. Pages
        // added after the snapshot are dropped whole, and the last page is cut back to its op
        // count.
        size_t pages, ops;
        double y, rowHeight;
        int column, pageNo, line;
        double contentTop, limit;
        std::vector<std::vector<int>> pageRows;
    };

    Snapshot snapshot() const
    {
        return {doc_->pages_.size(), doc_->pages_.back().ops.size(), y_, rowHeight_, column_, pageNo_, line_,
                contentTop_, limit_, pageRows_};
    }
    bool brokeSince(const Snapshot& s) const
    {
        // True only if a page was added and the block had not started at the top of a page or
        // inside a column row; in those cases a fresh page would gain nothing.
        return doc_->pages_.size() > s.pages && s.y > s.contentTop + 1e-6 && s.column == 0;
    }
    void restore(const Snapshot& s)
    {
        doc_->pages_.resize(s.pages);
        doc_->pages_.back().ops.resize(s.ops);
        y_ = s.y;
        rowHeight_ = s.rowHeight;
        column_ = s.column;
        pageNo_ = s.pageNo;
        line_ = s.line;
        contentTop_ = s.contentTop;
        limit_ = s.limit;
        pageRows_ = s.pageRows;
    }

    const Page& page() const { return *page_->page; }
    bool roll() const { return page().isRoll(); }
    // Page positions are in millimetres from the page's top-left corner.
    double pageBottom() const { return page().sizeMm().height() - page().marginBottom; }
    double contentWidth() const { return page().sizeMm().width() - page().marginLeft - page().marginRight; }
    // At the top means nothing has been printed below the setup bands yet and no column row is
    // open.
    bool atPageTop() const { return y_ <= contentTop_ + 1e-6 && column_ == 0; }

    void layout(Document& doc)
    {
        doc_ = &doc;
        pageNo_ = 0;
        pageRows_.assign(slots_.size(), {});
        for (CompiledPage& cp : pages_) {
            page_ = &cp;
            actives_.clear();
            startPage(true);
            for (const Section& sec : cp.sections)
                runSection(sec);
            if (cp.summary) {
                closeColumns();
                // A summary marked atBottom moves down so that it ends where the footer begins, if
                // it fits on this page; y 150, height 20 and limit 272 place it at 252.
                if (cp.summary->band->atBottom && !roll()) {
                    // Without texts bandHeight returns the template height, so growth is not
                    // counted in this placement.
                    const double h = bandHeight(*cp.summary, nullptr);
                    if (y_ + h <= limit_)
                        y_ = std::max(y_, limit_ - h);
                }
                printBand(cp.summary, Scope{});
            }
            finishPage();
        }
        doc_ = nullptr;
    }

    void startPage(bool first)
    {
        RenderedPage rp;
        rp.sizeMm = page().sizeMm();
        doc_->pages_.push_back(std::move(rp));
        // Page numbers run on across template pages and restart only in layout.
        ++pageNo_;
        for (auto& rows : pageRows_)
            rows.clear();
        y_ = page().marginTop;
        column_ = 0;
        rowHeight_ = 0;
        const double footer = page_->pageFooter ? page_->pageFooter->band->height : 0;
        // Example: a page 297 mm high with a 10 mm bottom margin and a 10 mm footer gives a limit
        // of 277 mm; the footer's template height is used, not a grown one.
        limit_ = roll() ? kUnlimited : pageBottom() - footer;
        const bool wasSetup = inSetup_;
        // While setup is on, printBand neither breaks pages nor honours newPage, so the title,
        // page header and repeated headers cannot start yet another page.
        inSetup_ = true;
        const Scope savedScope = scope_;
        if (first && page_->title)
            printBand(page_->title, Scope{});
        if (page_->pageHeader)
            printBand(page_->pageHeader, Scope{});
        // Copy: printing must not see the list change under it.
        const std::vector<Active> actives = actives_;
        for (const Active& a : actives)
            printBand(a.band, a.scope);
        scope_ = savedScope;
        inSetup_ = wasSetup;
        // contentTop_ marks where body bands start; atPageTop and brokeSince compare against it.
        contentTop_ = y_;
    }

    void finishPage()
    {
        closeColumns();
        if (page_->pageFooter) {
            const bool wasSetup = inSetup_;
            inSetup_ = true;
            const Scope savedScope = scope_;
            // On normal pages the footer sits at the page bottom, wherever the content ended; on
            // rolls it follows the content directly.
            if (!roll())
                y_ = pageBottom() - page_->pageFooter->band->height;
            printBand(page_->pageFooter, Scope{});
            scope_ = savedScope;
            inSetup_ = wasSetup;
        }
        if (roll())
            doc_->pages_.back().sizeMm.setHeight(std::max(y_ + page().marginBottom, 10.0));
    }

    void newPage()
    {
        finishPage();
        startPage(false);
    }

    void closeColumns()
    {
        // Ends a half-filled row of columns by moving down by its tallest cell.
        if (column_ > 0) {
            y_ += rowHeight_;
            column_ = 0;
            rowHeight_ = 0;
        }
    }

    void runSection(const Section& sec)
    {
        const int slot = sec.master->slot;
        // A master band without a source prints once, like a free band.
        const int rows = sec.master->band->source.isEmpty() ? 1 : (slot >= 0 ? slots_[size_t(slot)].rows : 0);
        // masterLine_ restarts for each section.
        masterLine_ = 0;
        const size_t activeMark = actives_.size();
        if (sec.header) {
            printBand(sec.header, Scope{Scope::Report, &sec});
            if (sec.header->band->repeat)
                actives_.push_back({sec.header, Scope{Scope::Report, &sec}});
        }
        runGroups(sec, 0, 0, rows);
        // Drops this section's repeating headers so later sections do not reprint them.
        actives_.resize(activeMark);
        if (sec.footer) {
            if (slot >= 0 && rows > 0)
                slots_[size_t(slot)].row = rows - 1;
            printBand(sec.footer, Scope{Scope::Report, &sec});
        }
        if (slot >= 0)
            slots_[size_t(slot)].row = -1;
    }

    QString groupKey(const CompiledBand& header, int slot, int row)
    {
        if (!header.hasGroup)
            return {};
        if (slot >= 0)
            slots_[size_t(slot)].row = row;
        // The key is the group expression's value as text. Without a group expression every row
        // has the empty key, and the range forms one group.
        return formatValue(evaluate(header.group, *this), {}, {});
    }

    void runGroups(const Section& sec, size_t level, int first, int last)
    {
        // Recurses one level per group header; past the innermost level it prints each master row
        // of the range.
        if (level == sec.groupHeaders.size()) {
            for (int r = first; r < last; ++r)
                printMasterRow(sec, r);
            return;
        }
        CompiledBand* header = sec.groupHeaders[level];
        CompiledBand* footer = sec.groupFooters[level];
        const int slot = sec.master->slot;
        int i = first;
        while (i < last) {
            const QString key = groupKey(*header, slot, i);
            int j = i + 1;
            // Groups are runs of equal consecutive keys, not sorted sets: keys A, A, B, A give
            // three groups of 2, 1 and 1 rows.
            while (j < last && groupKey(*header, slot, j) == key)
                ++j;
            const Scope scope{Scope::Group, &sec, i, j, -1};
            const auto body = [&] {
                if (slot >= 0)
                    slots_[size_t(slot)].row = i;
                const size_t mark = actives_.size();
                printBand(header, scope);
                if (header->band->repeat)
                    actives_.push_back({header, scope});
                runGroups(sec, level + 1, i, j);
                actives_.resize(mark);
                if (footer) {
                    if (slot >= 0)
                        slots_[size_t(slot)].row = j - 1;
                    printBand(footer, scope);
                }
            };
            keepTogether(header->band->keepTogether, body);
            i = j;
        }
    }

    void printMasterRow(const Section& sec, int row)
    {
        const int slot = sec.master->slot;
        if (slot >= 0)
            slots_[size_t(slot)].row = row;
        const Scope scope{Scope::Detail, &sec, 0, 0, row};
        int copies = 1;
        if (sec.master->hasCopies) {
            scope_ = scope;
            double d = 0;
            // The copy count is evaluated on this row in detail scope. A non-numeric result gives
            // 1, and numbers clamp to 0..10000, where 0 leaves the row out.
            copies = toNumber(evaluate(sec.master->copies, *this), &d) ? std::clamp(int(d), 0, 10000) : 1;
        }
        for (int c = 0; c < copies; ++c) {
            // Every copy takes a new Line number, counted within the section.
            ++masterLine_;
            const auto body = [&] {
                if (slot >= 0)
                    slots_[size_t(slot)].row = row;
                line_ = masterLine_;
                printBand(sec.master, scope);
                if (sec.detail)
                    runDetail(sec, row);
            };
            keepTogether(sec.master->band->keepTogether, body);
        }
    }

    void runDetail(const Section& sec, int masterRow)
    {
        // Copied so the loop does not keep a pointer into the slot's index while bands print. An
        // unbound detail slot yields no rows, so the loop never indexes slot -1.
        const std::vector<int> rows = *detailRows(sec, masterRow);
        const Scope scope{Scope::Detail, &sec, 0, 0, masterRow};
        const int slot = sec.detail->slot;
        const size_t mark = actives_.size();
        const int savedLine = line_;
        if (sec.detailHeader) {
            printBand(sec.detailHeader, scope);
            if (sec.detailHeader->band->repeat)
                actives_.push_back({sec.detailHeader, scope});
        }
        int n = 0;
        for (int r : rows) {
            slots_[size_t(slot)].row = r;
            // Detail lines count from 1 for each master row; the master's line number is put back
            // afterwards.
            line_ = ++n;
            printBand(sec.detail, scope);
        }
        actives_.resize(mark);
        if (sec.detailFooter) {
            if (!rows.empty())
                slots_[size_t(slot)].row = rows.back();
            printBand(sec.detailFooter, scope);
        }
        if (slot >= 0)
            slots_[size_t(slot)].row = -1;
        line_ = savedLine;
    }

    // Runs body; if it crossed a page break that a fresh page would have avoided, runs it
    // again from the top of the next page.
    template <typename F>
    void keepTogether(bool keep, F&& body)
    {
        // Roll pages have no bottom limit, so the block runs once as it is.
        if (!keep || roll()) {
            body();
            return;
        }
        const Snapshot s = snapshot();
        // Only the slot rows are saved beside the snapshot, since the body moves them.
        const std::vector<Slot> savedRows = rowsOnly();
        body();
        if (brokeSince(s)) {
            restore(s);
            restoreRows(savedRows);
            newPage();
            // The second run is not checked again, so a block taller than a page still breaks
            // inside it.
            body();
        }
    }
    // Copies carry only the row, with no source or index.
    std::vector<Slot> rowsOnly() const
    {
        std::vector<Slot> out;
        out.reserve(slots_.size());
        for (const Slot& s : slots_) {
            Slot copy;
            copy.row = s.row;
            out.push_back(std::move(copy));
        }
        return out;
    }
    void restoreRows(const std::vector<Slot>& rows)
    {
        for (size_t i = 0; i < rows.size() && i < slots_.size(); ++i)
            slots_[i].row = rows[i].row;
    }

    // Height of the band once its growing texts are measured; fills texts when given.
    double bandHeight(const CompiledBand& cb, std::vector<QString>* texts)
    {
        const Band& b = *cb.band;
        double height = b.height;
        for (size_t i = 0; i < cb.items.size(); ++i) {
            const CompiledItem& ci = cb.items[i];
            if (ci.item->type != ItemType::Text)
                continue;
            if (texts)
                (*texts)[i] = evalText(ci);
            // Growth is measured only when texts are filled; without them the template height is
            // returned. Example: a 10 mm band with a 5 mm item that needs 12 mm becomes 17 mm, and
            // among several items the largest need wins.
            if (ci.item->canGrow && texts) {
                const Item& it = *ci.item;
                const double needed = measureTextHeight(it, (*texts)[i], it.width);
                if (needed > it.height)
                    height = std::max(height, b.height + (needed - it.height));
            }
        }
        return height;
    }

    void printBand(CompiledBand* cb, const Scope& scope)
    {
        if (!cb)
            return;
        const Band& b = *cb->band;
        // Scope and band type are set before printIf, so conditions and aggregates see this band's
        // rows.
        scope_ = scope;
        bandType_ = b.type;
        if (cb->hasPrintIf && !condition(cb->printIf))
            return;
        const bool setup = inSetup_;
        // newPage is skipped at the top of a page, where it would only leave an empty page behind.
        if (!setup && cb->hasNewPage && !atPageTop() && condition(cb->newPage)) {
            newPage();
            // The setup bands printed by newPage changed bandType_, so both values are set again
            // for this band.
            scope_ = scope;
            bandType_ = b.type;
        }
        // Only master data bands with several columns share a row; any other band first closes an
        // open column row.
        const bool columns = b.type == BandType::MasterData && b.columns > 1;
        if (!columns)
            closeColumns();

        std::vector<QString> texts(cb->items.size());
        double h = bandHeight(*cb, &texts);
        const bool starting = !columns || column_ == 0;
        // A band that does not fit breaks the page, unless it is already at the top, where a break
        // would not help. In a column row only the first cell can break.
        if (!setup && starting && y_ + h > limit_ + 1e-6 && !atPageTop()) {
            newPage();
            scope_ = scope;
            bandType_ = b.type;
            h = bandHeight(*cb, &texts); // [Page] and page sums changed
        }

        double x = 0;
        if (columns) {
            // Example: 190 mm of content, 3 columns and a 5 mm gap give 60 mm cells, and the third
            // column starts at x = 130.
            const double cell = (contentWidth() - (b.columns - 1) * b.columnGap) / b.columns;
            x = column_ * (cell + b.columnGap);
        }
        place(*cb, texts, x, y_, h);
        if (cb->slot >= 0 && isDataBand(b.type))
            pageRows_[size_t(cb->slot)].push_back(slots_[size_t(cb->slot)].row);
        if (columns) {
            rowHeight_ = std::max(rowHeight_, h);
            if (++column_ >= b.columns)
                closeColumns();
        } else {
            y_ += h;
        }
    }

    void place(const CompiledBand& cb, const std::vector<QString>& texts, double x, double y, double bandH)
    {
        auto& ops = doc_->pages_.back().ops;
        const double left = page().marginLeft + x;
        // grow is what the band gained over its template height from growing texts.
        const double grow = bandH - cb.band->height;
        for (size_t i = 0; i < cb.items.size(); ++i) {
            const CompiledItem& ci = cb.items[i];
            const Item& it = *ci.item;
            Op op;
            op.item = &it;
            // Vertical lines, with a width of 0, stretch with the band, while pictures, barcodes
            // and other lines keep their size. The 0.01 mm tolerance absorbs rounding at the
            // item's bottom edge.
            op.rect = QRectF(left + it.x, y + it.y, it.width, it.height);
            // Cells that reach the band's bottom follow it down, so table rules stay unbroken.
            if (grow > 0 && it.type != ItemType::Picture && it.type != ItemType::Barcode
                && !(it.type == ItemType::Line && it.width != 0) && it.y + it.height >= cb.band->height - 0.01)
                op.rect.setHeight(it.height + grow);
            switch (it.type) {
            case ItemType::Text:
                op.kind = Op::Text;
                op.text = texts[i];
                if (it.canGrow && grow > 0)
                    op.rect.setHeight(std::max(op.rect.height(), measureTextHeight(it, op.text, it.width)));
                // An empty text without frame or fill would draw nothing, so no op is added for
                // it.
                if (op.text.isEmpty() && !it.frame && !it.fill.isValid())
                    continue;
                break;
            case ItemType::Line:
                op.kind = Op::Line;
                break;
            case ItemType::Rect:
                op.kind = Op::Rect;
                break;
            case ItemType::Picture:
                op.kind = Op::Picture;
                op.image = picture(ci);
                if (op.image.isNull())
                    continue;
                break;
            case ItemType::Barcode: {
                op.kind = Op::Barcode;
                const QString data = evalText(ci);
                // Barcode data is evaluated here, not in bandHeight, since barcodes never change
                // the band height.
                op.barcode = barcode(it, data);
                if (!op.barcode->isValid()) {
                    // Show what could not be encoded instead of a blank label.
                    op.kind = Op::Text;
                    op.text = data;
                    op.barcode.reset();
                }
                break;
            }
            }
            ops.push_back(std::move(op));
        }
    }

    QImage picture(const CompiledItem& ci)
    {
        // A blob field wins over the file template when its value is bytes or an image; any other
        // value falls through to the file path.
        if (ci.hasBlob) {
            const QVariant v = evaluate(ci.blob, *this);
            if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray bytes = v.toByteArray();
                // Decoded images are cached by their bytes, so the same picture on many rows is
                // decoded once.
                auto it = blobCache_.constFind(bytes);
                if (it != blobCache_.cend())
                    return *it;
                QImage img;
                img.loadFromData(bytes);
                blobCache_.insert(bytes, img);
                return img;
            }
            if (v.typeId() == QMetaType::QImage)
                return v.value<QImage>();
        }
        QString path;
        for (const TextTemplate::Part& p : ci.text.parts)
            path += p.isExpression ? formatValue(evaluate(p.expression, *this), {}, {}) : p.literal;
        path = path.trimmed();
        if (path.isEmpty())
            return {};
        // Relative paths resolve against baseDir when one is set.
        if (QFileInfo(path).isRelative() && !options_.baseDir.isEmpty())
            path = QDir(options_.baseDir).filePath(path);
        auto it = fileCache_.constFind(path);
        if (it != fileCache_.cend())
            return *it;
        QImage img(path);
        // A failed load is cached as a null image as well, so a missing file is not tried again
        // and place skips it.
        fileCache_.insert(path, img);
        return img;
    }

    std::shared_ptr<const BarcodeShape> barcode(const Item& it, const QString& data)
    {
        // The key joins the type number, the text flag and the data, so the same data with another
        // type or text setting is encoded separately.
        const QString key = QString::number(int(it.barcode)) + (it.showText ? u'1' : u'0') + data;
        auto found = barcodeCache_.constFind(key);
        if (found != barcodeCache_.cend())
            return *found;
        auto shape = encodeBarcode(it.barcode, data, it.showText);
        barcodeCache_.insert(key, shape);
        return shape;
    }

    const SourceRegistry& registry_;
    const RenderOptions& options_;
    std::vector<Slot> slots_;
    std::vector<std::unique_ptr<CompiledBand>> bands_;
    std::vector<CompiledPage> pages_;
    QHash<QString, QVariant> variables_;
    QHash<QByteArray, QImage> blobCache_;
    QHash<QString, QImage> fileCache_;
    QHash<QString, std::shared_ptr<const BarcodeShape>> barcodeCache_;
    // Set while compiling; it switches Pages from mark to value and makes run lay out a second
    // time.
    bool pagesInExpression_ = false;

    Document* doc_ = nullptr;
    const CompiledPage* page_ = nullptr;
    std::vector<Active> actives_;
    // For each slot, the rows printed on the current page; startPage clears them.
    std::vector<std::vector<int>> pageRows_;
    Scope scope_;
    BandType bandType_ = BandType::ReportTitle;
    double y_ = 0, limit_ = 0, contentTop_ = 0, rowHeight_ = 0;
    int column_ = 0;
    int pageNo_ = 0, totalPages_ = 0, line_ = 0, masterLine_ = 0;
    // True while the title, page header, repeated headers or page footer print.
    bool inSetup_ = false;
};

Document render(const Template& tpl, const SourceRegistry& sources, const RenderOptions& options, QStringList* warnings)
{
    // A new Layouter for each call, so no cache or variable value carries over between renders.
    Layouter layouter(sources, options);
    return layouter.run(tpl, warnings);
}

} // namespace report

/*
 * Tests the report designer and preview by driving them as a user would: the mouse and keys on the
 * canvas, the property editor and the field tree. Each test loads the same small saved template
 * and checks both the in-memory result and what a reload from disk returns. Most edits are also
 * checked against the undo stack, to see how many steps they make and what undo and redo put back.
 * The last test builds a template in memory instead, renders it over a 40-row source, and pages
 * through the preview before writing a PDF.
 */
#include "report/designer.h"
#include "report/engine.h"
#include "report/previewdialog.h"

#include <QtTest>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>

using namespace report;

// The designer as a shop owner uses it: drag a field to where the pre-printed form
// wants it, save, and find it there next time; plus the preview's paging.
class TstDesigner : public QObject {
    Q_OBJECT
private slots:
    void init();
    void mouseDragMovesAndPersists();
    void keysMoveResizeAndUndo();
    void dropIntoOtherBand();
    void propertyPanelEditsText();
    void fieldListOffersBoundSources();
    void previewPagesAndExport();

private:
    QString writeTemplate();
    QTemporaryDir tmp_;
    QString path_;
};

QString TstDesigner::writeTemplate()
{
    // Band 0 is a 30 mm page header with one text item at (20, 10), 60 × 6 mm; band 1 is an empty
    // 8 mm data band on R2, where the drop and field tests put new items.
    Template t = Template::blank();
    Band header;
    header.type = BandType::PageHeader;
    header.height = 30;
    Item name;
    name.x = 20;
    name.y = 10;
    name.width = 60;
    name.height = 6;
    name.text = QStringLiteral("[R1.UNVANI]");
    header.items.append(name);
    Band data;
    data.type = BandType::MasterData;
    data.source = QStringLiteral("R2");
    data.height = 8;
    t.pages[0].bands << header << data;
    // The file goes in a Rapor subfolder of the temporary directory, so mkpath creates that folder
    // first; a failed save stops the whole run with its error text.
    const QString path = tmp_.filePath(QStringLiteral("Rapor/RpF3.fr3"));
    QDir().mkpath(QFileInfo(path).path());
    QString error;
    if (!t.save(path, &error))
        qFatal("%s", qPrintable(error));
    return path;
}

void TstDesigner::init()
{
    QVERIFY(tmp_.isValid());
    // The template is written again before every test, so a save made by an earlier test never
    // changes what the next one loads.
    path_ = writeTemplate();
}

// Reads the file back to show what a save really stored; if loading fails it returns a default
// Item, so the comparisons that follow fail.
static Item loadedItem(const QString& path, int band, int item)
{
    Template t;
    QString error;
    if (!t.load(path, &error))
        return {};
    return t.pages[0].bands[band].items[item];
}

void TstDesigner::mouseDragMovesAndPersists()
{
    Template t;
    QVERIFY(t.load(path_, nullptr));
    Designer d;
    d.setTemplate(t, path_);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    DesignCanvas* canvas = d.canvas();
    // pxPerMm turns template millimetres into canvas pixels, so the drag below can be given in
    // millimetres.
    const double s = canvas->pxPerMm();
    const QPoint from = canvas->itemRect(0, 0).center().toPoint();
    const QPoint to = from + QPoint(qRound(15 * s), qRound(7 * s));
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QCOMPARE(d.selection(), (Designer::Selection{0, 0}));
    // The move event is built by hand so that its buttons state holds the left button, and the
    // canvas treats it as a drag in progress.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    const Item moved = d.reportTemplate().pages[0].bands[0].items[0];
    // The drag was 15 mm right and 7 mm down from (20, 10), so the item should land at (35, 17);
    // the 0.5 mm allowance covers pixel rounding of the points.
    QVERIFY2(qAbs(moved.x - 35) <= 0.5 && qAbs(moved.y - 17) <= 0.5,
             qPrintable(QStringLiteral("%1,%2").arg(moved.x).arg(moved.y)));
    QCOMPARE(d.undoStack()->count(), 1); // one drag, one undo step
    QVERIFY(d.isModified());
    QVERIFY(d.save());
    QVERIFY(!d.isModified());
    const Item saved = loadedItem(path_, 0, 0);
    QCOMPARE(saved.x, moved.x);
    QCOMPARE(saved.y, moved.y);
    QCOMPARE(saved.text, QStringLiteral("[R1.UNVANI]"));
}

void TstDesigner::keysMoveResizeAndUndo()
{
    Template t;
    QVERIFY(t.load(path_, nullptr));
    Designer d;
    d.setTemplate(t, path_);
    d.select(0, 0);
    d.canvas()->setFocus();
    // Worked steps: two plain Rights move x by 0.5 each (20 to 21), Ctrl+Down moves y by 0.1 (10
    // to 10.1), and Shift+Right adds 0.5 to the width (60 to 60.5).
    QTest::keyClick(d.canvas(), Qt::Key_Right);
    QTest::keyClick(d.canvas(), Qt::Key_Right);
    QTest::keyClick(d.canvas(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(d.canvas(), Qt::Key_Right, Qt::ShiftModifier);
    const Item it = d.reportTemplate().pages[0].bands[0].items[0];
    QCOMPARE(it.x, 21.0);
    // y is compared within a tolerance because 10 + 0.1 is not exact in floating point.
    QVERIFY(qAbs(it.y - 10.1) < 1e-9);
    QCOMPARE(it.width, 60.5);
    // One undo brings back both x 20 and width 60, so the four key presses must make a single undo
    // step.
    d.undoStack()->undo();
    QCOMPARE(d.reportTemplate().pages[0].bands[0].items[0].x, 20.0);
    QCOMPARE(d.reportTemplate().pages[0].bands[0].items[0].width, 60.0);
    d.undoStack()->redo();
    QCOMPARE(d.reportTemplate().pages[0].bands[0].items[0].width, 60.5);

    // Add, delete and get back an object.
    const int added = d.addItem(ItemType::Barcode, 1, QPointF(5, 1), QStringLiteral("[R2.BARKOD]"));
    QCOMPARE(d.reportTemplate().pages[0].bands[1].items.size(), 1);
    d.select(1, added);
    QTest::keyClick(d.canvas(), Qt::Key_Delete);
    QCOMPARE(d.reportTemplate().pages[0].bands[1].items.size(), 0);
    d.undoStack()->undo();
    QCOMPARE(d.reportTemplate().pages[0].bands[1].items[0].data, QStringLiteral("[R2.BARKOD]"));
    // Undoing addBand removes the band again, leaving the two bands the template was loaded with.
    const int summary = d.addBand(BandType::Summary);
    QCOMPARE(d.reportTemplate().pages[0].bands[summary].type, BandType::Summary);
    d.undoStack()->undo();
    QCOMPARE(d.reportTemplate().pages[0].bands.size(), 2);
}

void TstDesigner::dropIntoOtherBand()
{
    Template t;
    QVERIFY(t.load(path_, nullptr));
    Designer d;
    d.setTemplate(t, path_);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    DesignCanvas* canvas = d.canvas();
    const QPointF grab = canvas->itemRect(0, 0).topLeft() + QPointF(4, 4);
    // The target is 6 px below the top of band 1, so the release point falls inside the data band
    // rather than the header.
    const QPointF target = canvas->bandRect(1).topLeft() + QPointF(canvas->itemRect(0, 0).left() + 4, 6);
    QTest::mousePress(canvas, Qt::LeftButton, {}, grab.toPoint());
    QMouseEvent move(QEvent::MouseMove, target, canvas->mapToGlobal(target), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, target.toPoint());
    const Page& p = d.reportTemplate().pages[0];
    QCOMPARE(p.bands[0].items.size(), 0);
    QCOMPARE(p.bands[1].items.size(), 1);
    QCOMPARE(d.selection(), (Designer::Selection{1, 0}));
    // The dropped item's y must fall inside band 1's height, so it is stored relative to its new
    // band.
    QVERIFY(p.bands[1].items[0].y >= 0 && p.bands[1].items[0].y < p.bands[1].height);
    d.undoStack()->undo();
    QCOMPARE(d.reportTemplate().pages[0].bands[0].items.size(), 1);
}

void TstDesigner::propertyPanelEditsText()
{
    Template t;
    QVERIFY(t.load(path_, nullptr));
    Designer d;
    d.setTemplate(t, path_);
    d.select(0, 0);
    auto* editor = d.findChild<QPlainTextEdit*>(QStringLiteral("ed_metin"));
    QVERIFY(editor);
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(QStringLiteral(" şğ"));
    editor->insertPlainText(QStringLiteral("İ"));
    QCOMPARE(d.reportTemplate().pages[0].bands[0].items[0].text, QStringLiteral("[R1.UNVANI] şğİ"));
    // The two inserts merge into a single undo step.
    QCOMPARE(d.undoStack()->count(), 1); // typing merges into one step
    QVERIFY(d.save());
    QCOMPARE(loadedItem(path_, 0, 0).text, QStringLiteral("[R1.UNVANI] şğİ"));
}

void TstDesigner::fieldListOffersBoundSources()
{
    Template t;
    QVERIFY(t.load(path_, nullptr));
    Designer d;
    SourceRegistry reg;
    // Only R1 is bound; the tree must also offer variables set by setVariableNames and built-ins
    // such as [Pages], each keyed by its bracketed text in UserRole.
    reg.bind("R1", MemorySource::fromMaps({{{"UNVANI", "x"}, {"VERGI_NO", "1"}}}));
    d.setSources(reg);
    d.setVariableNames({"Fatura_Yazi"});
    d.setTemplate(t, path_);
    QStringList offered;
    for (QTreeWidgetItemIterator it(d.fieldTree()); *it; ++it)
        if (!(*it)->data(0, Qt::UserRole).toString().isEmpty())
            offered << (*it)->data(0, Qt::UserRole).toString();
    QVERIFY(offered.contains("[R1.VERGI_NO]"));
    QVERIFY(offered.contains("[Fatura_Yazi]"));
    QVERIFY(offered.contains("[Pages]"));
    // A double click on a field with a band selected puts a new text there.
    d.select(1);
    QTreeWidgetItem* vergi = d.fieldTree()->findItems("VERGI_NO", Qt::MatchRecursive).value(0);
    QVERIFY(vergi);
    emit d.fieldTree()->itemDoubleClicked(vergi, 0);
    QCOMPARE(d.reportTemplate().pages[0].bands[1].items.value(0).text, QStringLiteral("[R1.VERGI_NO]"));
}

void TstDesigner::previewPagesAndExport()
{
    Template t = Template::blank();
    Band data;
    data.type = BandType::MasterData;
    data.source = QStringLiteral("R1");
    data.height = 20;
    Item it;
    it.text = QStringLiteral("Satır [R1.N]");
    data.items.append(it);
    Band footer;
    footer.type = BandType::PageFooter;
    footer.height = 6;
    Item page = it;
    page.text = QStringLiteral("Sayfa [Page] / [Pages]");
    footer.items.append(page);
    t.pages[0].bands << data << footer;
    SourceRegistry reg;
    auto rows = std::make_shared<MemorySource>(QStringList{"N"}, QList<QVariantList>{});
    // 40 rows of a 20 mm band: a page has 277 − 6 = 271 mm once the footer is taken off, 271 / 20
    // gives 13 rows, and 40 rows need 13 + 13 + 13 + 1, so four pages.
    for (int i = 0; i < 40; ++i)
        rows->appendRow({i});
    reg.bind("R1", rows);
    Document doc = render(t, reg, RenderOptions{});
    QCOMPARE(doc.pageCount(), 4); // 13 rows fit on 277 - 6 mm
    PreviewDialog preview(std::move(doc));
    auto* label = preview.findChild<QLabel*>("lb_sayfa");
    QCOMPARE(label->text(), QStringLiteral("Sayfa 1 / 4"));
    QVERIFY(!preview.findChild<QToolButton*>("bt_onceki")->isEnabled());
    preview.findChild<QToolButton*>("bt_son")->click();
    // currentPage counts from zero, so the fourth page is 3; the label counts from one.
    QCOMPARE(preview.currentPage(), 3);
    QCOMPARE(label->text(), QStringLiteral("Sayfa 4 / 4"));
    QVERIFY(!preview.findChild<QToolButton*>("bt_sonraki")->isEnabled());
    preview.findChild<QToolButton*>("bt_onceki")->click();
    QCOMPARE(preview.currentPage(), 2);
    // PageUp moves one page back just as bt_onceki does, here from 2 to 1.
    QTest::keyClick(&preview, Qt::Key_PageUp);
    QCOMPARE(preview.currentPage(), 1);
    // Pictures and images of a page carry its drawing, for windows that show pages themselves.
    QVERIFY(!preview.document().pageImage(1, 50).isNull());
    QVERIFY(preview.document().pagePicture(1).size() > 0);
    const QString pdf = tmp_.filePath("onizleme.pdf");
    QVERIFY(preview.exportPdf(pdf));
    // Over 1000 bytes shows the PDF holds page content and not just an empty file.
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

QTEST_MAIN(TstDesigner)
#include "tst_designer.moc"

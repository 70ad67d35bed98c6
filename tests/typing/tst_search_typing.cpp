// Searching products as a user does: the stock list and the product picker on an X server of
// the test's own, the name box clicked, Turkish letters and '%' typed on a Turkish keyboard
// (xdotool), "Sorgula" clicked, and the rows the grid shows read back.
#include "ownx.h"
#include "../master/fixture.h"

#include "master/stok_liste.h"
#include "master/stok_sec.h"
#include "ui/datagrid.h"
#include "ui/messageservice.h"

#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ownx::xdo;

// Clicks 4 pixels in from the right edge at half height, where a user clicks to add to a box's
// text. The point is turned into screen coordinates because xdotool moves the real pointer, and
// `--sync` makes it wait until the pointer has arrived before the click. Returns false if xdotool
// did not start, did not finish, or exited non-zero.
bool clickOn(QWidget* w)
{
    const QPoint g = w->mapToGlobal(QPoint(w->width() - 4, w->height() / 2));
    return xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(g.x()), QString::number(g.y()),
                QStringLiteral("click"), QStringLiteral("1")});
}

// Reads the STOK_ADI text of each grid row in the grid's order, so a comparison also checks the
// sort order. An empty grid gives an empty list, which is what the "nothing" row expects.
QStringList shown(ui::DataGrid* grid)
{
    QStringList names;
    for (int r = 0; r < grid->rowCount(); ++r)
        names << grid->displayText(r, "STOK_ADI");
    return names;
}

} // namespace

// QtTest calls init() and cleanup() around every test function and every data row, so each search
// runs against a fresh Company holding the seven products, with a fresh ScriptedResponder.
class TstSearchTyping : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typedIntoTheList_data();
    void typedIntoTheList();
    void typedIntoThePicker();

private:
    void type(QWidget* window, const QString& text);
    std::unique_ptr<Company> c;
    // Each test ends by requiring that its boxes() list is empty.
    std::unique_ptr<ui::ScriptedResponder> answers;
};

void TstSearchTyping::init()
{
    c = std::make_unique<Company>();
    answers = std::make_unique<ui::ScriptedResponder>();
    // Each product's code is "K-" plus its first three characters. For example, "ÇAY" gives
    // "K-ÇAY" and "%50 İNDİRİMLİ SABUN" gives "K-%50".
    for (const char* n : {"ŞEKER", "şekerpare", "ÇAY", "%50 İNDİRİMLİ SABUN", "BEYAZ PEYNİR", "IRMIK", "incir"})
        c->addProduct(QString::fromUtf8(n), QStringLiteral("K-") + QString::fromUtf8(n).left(3));
}

void TstSearchTyping::cleanup()
{
    answers.reset();
    c.reset();
}

// Expects `window` to be active already. The box must hold the focus before xdotool types, because
// the keys go to whatever is focused. The exact-text check makes a lost or wrongly mapped key fail
// here rather than show up only as a wrong search result.
void TstSearchTyping::type(QWidget* window, const QString& text)
{
    auto* box = window->findChild<QLineEdit*>("ed_stok_adi");
    QVERIFY(box);
    QVERIFY(clickOn(box));
    QTRY_VERIFY(box->hasFocus());
    QVERIFY(xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}));
    QTRY_COMPARE(box->text(), text);
    auto* sorgula = window->findChild<QPushButton*>("bt_sorgula");
    QVERIFY(clickOn(sorgula));
}

void TstSearchTyping::typedIntoTheList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("ş lower case") << "şek" << QStringList{"ŞEKER", "şekerpare"};
    QTest::newRow("i finds İ") << "peyni" << QStringList{"BEYAZ PEYNİR"};
    QTest::newRow("ı finds I") << "ırm" << QStringList{"IRMIK"};
    QTest::newRow("% is a letter") << "%5" << QStringList{"%50 İNDİRİMLİ SABUN"};
    QTest::newRow("nothing") << "xyz" << QStringList{};
}

// The name radio button is set in code, not clicked, before typing. The screenshot name is built
// from the data tag with spaces turned into underscores, for example "stok_liste_ş_lower_case".
void TstSearchTyping::typedIntoTheList()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    TFrm_Stok_Liste w;
    w.resize(1000, 600);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.findChild<QRadioButton*>("rb_ada_gore")->setChecked(true);
    type(&w, typed);
    QTRY_VERIFY(w.hasSearched());
    QTRY_COMPARE(shown(w.grid()), rows);
    shoot(&w, QStringLiteral("stok_liste_") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
    QVERIFY(answers->boxes().isEmpty());
}

// Searches twice in one picker: the second click on bt_sorgula has to show the product added after
// the first search.
void TstSearchTyping::typedIntoThePicker()
{
    TFrm_Stok_Sec w(3);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.findChild<QRadioButton*>("rb_ada_gore")->setChecked(true);
    type(&w, QStringLiteral("şek"));
    QTRY_COMPARE(shown(w.grid()), (QStringList{"ŞEKER", "şekerpare"}));
    // Another seat adds a product; the next search finds it.
    c->addProduct(QStringLiteral("ŞEKERLİ KEK"), QStringLiteral("K-KEK"));
    QVERIFY(clickOn(w.findChild<QPushButton*>("bt_sorgula")));
    // In the column's own order (PXW_TURK compares letters before case).
    QTRY_COMPARE(shown(w.grid()), (QStringList{"ŞEKER", "ŞEKERLİ KEK", "şekerpare"}));
    shoot(&w, QStringLiteral("stok_sec"));
    QVERIFY(answers->boxes().isEmpty());
}

// Tries display numbers starting at 500 plus the process id modulo 400, and up to 50 numbers from
// there.
int main(int argc, char** argv) { return ownx::run<TstSearchTyping>(argc, argv, 500); }

#include "tst_search_typing.moc"

// The two invoice lists on invoices written into the demo company: every filter, deleting,
// re-reading after a change elsewhere, opening an invoice, the export, and the main window's
// commands that open them.
#include "documents/invoicerows.h"
#include "reports/modal.h"

#include "data/dataset.h"
#include "documents/fatura_liste.h"
#include "documents/fatura_liste_sql.h"
#include "documents/opener.h"
#include "documents/registration.h"
#include "sheet/xlsreader.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/filedialogs.h"
#include "ui/kindchooser.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace codes::Tipi;
using Head = InvoiceRows::Head;

namespace {

// One value per filter control. The "none" rows show that empty strings, null dates, an empty tipi
// list, girisCikis 0 and false group flags leave every row in.
struct Filters {
    QString evrakNo, cari, stok, urunKodu, teslimEden, teslimAlan;
    QDate ftarih, etarih;
    QList<int> tipi;
    // 1 selects Giriş and 2 selects Çıkış, matching the direction that initTestCase gives each
    // invoice.
    int girisCikis = 0;
    bool stokGrup = false, cariGrup = false;
};

} // namespace

// Registers the metatype so Filters can serve as a QTest data column.
Q_DECLARE_METATYPE(Filters)

class TstFaturaListe : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void invoiceFilters_data();
    void invoiceFilters();
    void lineFilters_data();
    void lineFilters();
    void amountsFromTheDatabase();
    void deleteInvoice();
    void rereadsWhenInvoicesChange();
    void opensTheInvoice();
    void exportsTheRows_data();
    void exportsTheRows();
    void mainWindowCommands();
    void newInvoiceThroughTheMainWindow();
    void look();

private:
    // apply copies every Filters field into the window's controls; bt_sorgulaClick must run
    // afterwards before the grid shows anything.
    void apply(documents::InvoiceListBase* w, const Filters& f);
    // Turns each grid row into one string: the trimmed display text of the given fields joined by
    // '/', e.g. "A-002/LMBX1".
    static QStringList shown(master::ListWindow* w, const QStringList& fields);

    // The ids of the product group, the account group, the first account and the first product are
    // kept here, because the group filters and the later tests reuse them.
    InvoiceRows db_;
    int stokGrup_ = 0, cariGrup_ = 0, a1_ = 0, p1_ = 0;
};

// The data is chosen to test filter edge cases: dotless and dotted Turkish letters (IŞIK, İNCİR);
// a % and a quote in one name (ÇİÇEK %50 O'NEİL) next to the near match ÇİÇEKX50; and _ against X
// in codes and numbers (LMB_1 vs LMBX1, B_1 vs BX1).
void TstFaturaListe::initTestCase()
{
    db_.open();
    documents::registerWindows();
    // Only the first account, a1_, is put in the account group, and only the first product, p1_,
    // in the product group, so both group filters find the same lines.
    stokGrup_ = db_.addGroup("stok_grup", QStringLiteral("İÇECEK"));
    cariGrup_ = db_.addGroup("cari_grup", QStringLiteral("TOPTANCI"));
    a1_ = db_.addAccount(QStringLiteral("IŞIK GIDA LTD."), QStringLiteral("C1"), cariGrup_);
    const int a2 = db_.addAccount(QStringLiteral("İNCİR TİCARET A.Ş."), QStringLiteral("C2"));
    const int a3 = db_.addAccount(QStringLiteral("ÇİÇEK %50 O'NEİL LTD"), QStringLiteral("C3"));
    const int a4 = db_.addAccount(QStringLiteral("ÇİÇEKX50 LTD"), QStringLiteral("C4"));
    p1_ = db_.addProduct(QStringLiteral("IŞIK LAMBA"), QStringLiteral("LMB_1"), stokGrup_);
    const int p2 = db_.addProduct(QStringLiteral("ŞEKER"), QStringLiteral("SKR-1"));
    const int p3 = db_.addProduct(QStringLiteral("LAMBA X"), QStringLiteral("LMBX1"));

    // An invoice is kind, direction (1 in, 2 out), date, number, account, then the Teslim Eden and
    // Teslim Alan names. addLine takes invoice, product, quantity, price and VAT rate, so this
    // line is 2 × 100 at 20 %.
    const int i1 = db_.addInvoice({SatisFatura, 2, QDate(2026, 1, 10), "A-001", a1_, QStringLiteral("ŞÜKRÜ"), QStringLiteral("IŞIL")});
    db_.addLine(i1, p1_, 2, 100, 20);
    db_.addLine(db_.addInvoice({AlisFatura, 1, QDate(2026, 1, 15), "B_1", a2}), p2, 3, 10, 10);
    db_.addLine(db_.addInvoice({SatisIadeFatura, 1, QDate(2026, 2, 1), "BX1", a3}), p3, 1, 50, 20);
    db_.addLine(db_.addInvoice({ToptanSatisFatura, 2, QDate(2026, 2, 5), "T-1", a4}), p2, 1, 5, 10);
    db_.addLine(db_.addInvoice({HizliSatis, 2, QDate(2026, 3, 1), "H-1", a1_}), p1_, 1, 10, 20);
    const int i6 = db_.addInvoice({SatisFatura, 2, QDate(2026, 3, 2), "A-002", a2});
    // Invoice A-002 mixes a line whose origin kind is SatisIrsaliye with an ordinary line.
    db_.addLine(i6, p2, 4, 10, 10, SatisIrsaliye); // taken over from a dispatch note
    db_.addLine(i6, p3, 1, 50, 20);
}

void TstFaturaListe::apply(documents::InvoiceListBase* w, const Filters& f)
{
    // Text filters whose edit is missing from a window are skipped, because only one of the two
    // lists may have a given box.
    const auto text = [w](const char* name, const QString& value) {
        if (auto* e = w->findChild<QLineEdit*>(QLatin1String(name)))
            e->setText(value);
    };
    text("ed_evrak_no", f.evrakNo);
    text("ed_cari", f.cari);
    text("ed_stok", f.stok);
    text("ed_urun_kodu", f.urunKodu);
    text("ed_teslim_eden", f.teslimEden);
    text("ed_teslim_alan", f.teslimAlan);
    // The date edits, the kind chooser and the direction combo are used without a null check, so
    // both lists must have them.
    w->findChild<ui::DateEdit*>("ed_ftarih")->setDate(f.ftarih);
    w->findChild<ui::DateEdit*>("ed_etarih")->setDate(f.etarih);
    w->findChild<ui::KindChooser*>("cb_tipi")->setChosen(f.tipi);
    auto* gc = w->findChild<QComboBox*>("cb_giris_cikis");
    // The direction value is looked up in the combo's item data, not used as an index.
    gc->setCurrentIndex(gc->findData(f.girisCikis));
    // Each group filter is set only where its combo exists. false gives an invalid key, which
    // clears the group.
    if (auto* g = w->findChild<ui::LookupCombo*>("cb_stok_grup"))
        g->setKey(f.stokGrup ? QVariant(stokGrup_) : QVariant());
    if (auto* g = w->findChild<ui::LookupCombo*>("cb_cari_grup"))
        g->setKey(f.cariGrup ? QVariant(cariGrup_) : QVariant());
}

QStringList TstFaturaListe::shown(master::ListWindow* w, const QStringList& fields)
{
    QStringList rows;
    for (int r = 0; r < w->grid()->rowCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields)
            cells << w->grid()->displayText(r, f).trimmed();
        rows << cells.join(u'/');
    }
    return rows;
}

// f builds a Filters by running the given setter on a default value.
void TstFaturaListe::invoiceFilters_data()
{
    QTest::addColumn<Filters>("filters");
    QTest::addColumn<QStringList>("expected");
    const auto f = [](auto set) {
        Filters x;
        set(x);
        return x;
    };
    // With no filter, all six invoices come back in date order, oldest first.
    QTest::newRow("none: all, by date") << Filters{} << QStringList{"A-001", "B_1", "BX1", "T-1", "H-1", "A-002"};
    QTest::newRow("number, lower case") << f([](Filters& x) { x.evrakNo = "a-0"; }) << QStringList{"A-001", "A-002"};
    // A typed _ is matched as itself: "b_" finds B_1 but not BX1.
    QTest::newRow("number, typed _ is no wildcard") << f([](Filters& x) { x.evrakNo = "b_"; }) << QStringList{"B_1"};
    // Both date bounds are inclusive: BX1, dated 2026-02-01, is inside a range that ends on that
    // day.
    QTest::newRow("both dates") << f([](Filters& x) { x.ftarih = QDate(2026, 1, 12); x.etarih = QDate(2026, 2, 1); })
                                << QStringList{"B_1", "BX1"};
    // A single date, with no second one, filters nothing.
    QTest::newRow("one date alone: all dates") << f([](Filters& x) { x.ftarih = QDate(2026, 2, 1); })
                                               << QStringList{"A-001", "B_1", "BX1", "T-1", "H-1", "A-002"};
    QTest::newRow("account, ı finds I") << f([](Filters& x) { x.cari = "ışık"; }) << QStringList{"A-001", "H-1"};
    QTest::newRow("account, i finds İ") << f([](Filters& x) { x.cari = "incir"; }) << QStringList{"B_1", "A-002"};
    // "%50" matches only the name that has a real %, not ÇİÇEKX50.
    QTest::newRow("account, typed % is no wildcard") << f([](Filters& x) { x.cari = "%50"; }) << QStringList{"BX1"};
    QTest::newRow("account, a quote") << f([](Filters& x) { x.cari = "o'neil"; }) << QStringList{"BX1"};
    QTest::newRow("kind Satış") << f([](Filters& x) { x.tipi = {SatisFatura}; }) << QStringList{"A-001", "A-002"};
    QTest::newRow("kinds Alış and Satış İade") << f([](Filters& x) { x.tipi = {AlisFatura, SatisIadeFatura}; })
                                               << QStringList{"B_1", "BX1"};
    QTest::newRow("Giriş") << f([](Filters& x) { x.girisCikis = 1; }) << QStringList{"B_1", "BX1"};
    QTest::newRow("Çıkış") << f([](Filters& x) { x.girisCikis = 2; }) << QStringList{"A-001", "T-1", "H-1", "A-002"};
    QTest::newRow("Teslim Eden, Turkish upper case") << f([](Filters& x) { x.teslimEden = "şükrü"; }) << QStringList{"A-001"};
    QTest::newRow("Teslim Alan, ı finds I") << f([](Filters& x) { x.teslimAlan = "ışıl"; }) << QStringList{"A-001"};
    QTest::newRow("Teslim Alan, typed % is no wildcard") << f([](Filters& x) { x.teslimAlan = "%"; }) << QStringList{};
    // A letter that Windows-1254 cannot hold just gives an empty list.
    QTest::newRow("a letter Windows-1254 lacks") << f([](Filters& x) { x.cari = "Ω"; }) << QStringList{};
}

// Each data row gets a fresh list window, so no filter carries over from the row before.
void TstFaturaListe::invoiceFilters()
{
    QFETCH(Filters, filters);
    QFETCH(QStringList, expected);
    TFrm_Fatura_Liste w;
    apply(&w, filters);
    w.bt_sorgulaClick();
    QCOMPARE(shown(&w, {"EVRAK_NO"}), expected);
}

// The line list builds its filters with the same f helper as invoiceFilters_data.
void TstFaturaListe::lineFilters_data()
{
    QTest::addColumn<Filters>("filters");
    QTest::addColumn<QStringList>("expected");
    const auto f = [](auto set) {
        Filters x;
        set(x);
        return x;
    };
    // The line list shows the newest invoice first, the reverse of the invoice list.
    QTest::newRow("none: newest first") << Filters{}
                                        << QStringList{"A-002/LMBX1", "A-002/SKR-1", "H-1/LMB_1", "T-1/SKR-1",
                                                       "BX1/LMBX1", "B_1/SKR-1", "A-001/LMB_1"};
    QTest::newRow("number") << f([](Filters& x) { x.evrakNo = "a-00"; })
                            << QStringList{"A-002/LMBX1", "A-002/SKR-1", "A-001/LMB_1"};
    // Both ends are inclusive: BX1 (2026-02-01) and H-1 (2026-03-01) are kept.
    QTest::newRow("both dates") << f([](Filters& x) { x.ftarih = QDate(2026, 2, 1); x.etarih = QDate(2026, 3, 1); })
                                << QStringList{"H-1/LMB_1", "T-1/SKR-1", "BX1/LMBX1"};
    QTest::newRow("account, i finds İ") << f([](Filters& x) { x.cari = "incir"; })
                                        << QStringList{"A-002/LMBX1", "A-002/SKR-1", "B_1/SKR-1"};
    QTest::newRow("product name, ı finds I") << f([](Filters& x) { x.stok = "ışık"; }) << QStringList{"H-1/LMB_1", "A-001/LMB_1"};
    // "lmb_" finds LMB_1 only, not LMBX1.
    QTest::newRow("product code, typed _ is no wildcard") << f([](Filters& x) { x.urunKodu = "lmb_"; })
                                                          << QStringList{"H-1/LMB_1", "A-001/LMB_1"};
    QTest::newRow("product group") << f([](Filters& x) { x.stokGrup = true; }) << QStringList{"H-1/LMB_1", "A-001/LMB_1"};
    QTest::newRow("account group") << f([](Filters& x) { x.cariGrup = true; }) << QStringList{"H-1/LMB_1", "A-001/LMB_1"};
    // The line that came from a dispatch note still counts under its invoice's Satış kind.
    QTest::newRow("kind Satış finds the dispatch note's line") << f([](Filters& x) { x.tipi = {SatisFatura}; })
                                                               << QStringList{"A-002/LMBX1", "A-002/SKR-1", "A-001/LMB_1"};
    QTest::newRow("kind Hızlı Satış") << f([](Filters& x) { x.tipi = {HizliSatis}; }) << QStringList{"H-1/LMB_1"};
    QTest::newRow("Giriş") << f([](Filters& x) { x.girisCikis = 1; }) << QStringList{"BX1/LMBX1", "B_1/SKR-1"};
}

void TstFaturaListe::lineFilters()
{
    QFETCH(Filters, filters);
    QFETCH(QStringList, expected);
    TFrm_Fatura_Liste_Stok w;
    apply(&w, filters);
    w.bt_sorgulaClick();
    QCOMPARE(shown(&w, {"EVRAK_NO", "STOK_KODU"}), expected);
}

// 2 × 100 at 20 %: the database's rules give 200 + 40.
void TstFaturaListe::amountsFromTheDatabase()
{
    // Both lists show the same A-001 sums, in comma-decimal display form: 2 × 100 = 200, 20 % of
    // that is 40, and the total is 240.
    TFrm_Fatura_Liste w;
    apply(&w, [] { Filters x; x.evrakNo = "A-001"; return x; }());
    w.bt_sorgulaClick();
    QCOMPARE(shown(&w, {"EVRAK_NO", "TIPI", "CARI_UNVANI", "TOPLAM", "KDV_TOPLAM", "GENEL_TOPLAM"}),
             QStringList{"A-001/Satış (Fatura-Fiş)/IŞIK GIDA LTD./200,00/40,00/240,00"});
    // The line list shows the VAT state as HARİÇ and the invoice kind only as Satış.
    TFrm_Fatura_Liste_Stok l;
    apply(&l, [] { Filters x; x.evrakNo = "A-001"; return x; }());
    l.bt_sorgulaClick();
    QCOMPARE(shown(&l, {"STOK_ADI", "MIKTAR", "BIRIM", "KDV_DURUM", "FATURA_TIPI", "MATRAH", "KDV_TUTARI", "KDVLI_MATRAH"}),
             QStringList{"IŞIK LAMBA/2/Adet/HARİÇ/Satış/200,00/40,00/240,00"});
}

void TstFaturaListe::deleteInvoice()
{
    // A separate invoice, SIL-1, is made so the demo rows used by the other tests stay intact.
    const int id = db_.addInvoice({SatisFatura, 2, QDate(2026, 4, 1), "SIL-1", a1_});
    db_.addLine(id, p1_, 1, 10, 20);
    ui::ScriptedResponder answers;
    TFrm_Fatura_Liste w;
    // The line list is queried before the delete, to show later that it follows the delete without
    // a new query.
    TFrm_Fatura_Liste_Stok lines;
    lines.bt_sorgulaClick();
    QVERIFY(shown(&lines, {"EVRAK_NO"}).contains("SIL-1"));

    w.findChild<QLineEdit*>("ed_evrak_no")->setText("yok böyle");
    w.bt_sorgulaClick();
    // After an empty result, delete shows only the "no record" message and asks nothing.
    w.bt_silClick();
    QCOMPARE(answers.texts(), QStringList{"Silinecek kayıt bulunumadı !"});

    w.findChild<QLineEdit*>("ed_evrak_no")->setText("SIL-1");
    w.bt_sorgulaClick();
    // No is queued only for this call; the call at 542 takes the responder's default.
    answers.enqueue(ui::MessageButton::No);
    w.bt_silClick();
    QCOMPARE(answers.last().caption, QStringLiteral("Dikkat"));
    QCOMPARE(answers.last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"));
    QCOMPARE(db_.scalar("select count(*) from fatura where id = :ID", {{"ID", id}}).toInt(), 1);

    w.bt_silClick(); // Yes
    // The delete removes the header and its lines and empties the grid.
    QCOMPARE(db_.scalar("select count(*) from fatura where id = :ID", {{"ID", id}}).toInt(), 0);
    QCOMPARE(db_.scalar("select count(*) from fatura_satir where fatura_id = :ID", {{"ID", id}}).toInt(), 0);
    QCOMPARE(w.grid()->rowCount(), 0);
    // The other list, open meanwhile, followed.
    QVERIFY(!shown(&lines, {"EVRAK_NO"}).contains("SIL-1"));
}

// A change notice for Irsaliye must not re-read the list; one for Fatura re-runs the last query
// with its filter. The new row is deleted at the end so later tests don't see it.
void TstFaturaListe::rereadsWhenInvoicesChange()
{
    TFrm_Fatura_Liste w;
    w.findChild<QLineEdit*>("ed_evrak_no")->setText("YENİ-");
    w.bt_sorgulaClick();
    QCOMPARE(w.grid()->rowCount(), 0);
    const int id = db_.addInvoice({SatisFatura, 2, QDate(2026, 4, 2), QStringLiteral("YENİ-1"), a1_});
    documents::notifyDocumentsChanged(store::DocumentTable::Irsaliye);
    QCOMPARE(w.grid()->rowCount(), 0);
    documents::notifyDocumentsChanged(store::DocumentTable::Fatura);
    QCOMPARE(shown(&w, {"EVRAK_NO"}), QStringList{"YENİ-1"});
    db_.exec("delete from fatura where id = :ID", {{"ID", id}});
}

// Clicking edit before any search must open nothing. This is checked only when no opener is
// registered, where the one message counted at 576 comes from the later click.
void TstFaturaListe::opensTheInvoice()
{
    ui::ScriptedResponder answers;
    TFrm_Fatura_Liste w;
    // Before a search and on an empty result nothing opens and nothing is asked.
    w.bt_duzenleClick();
    w.findChild<QLineEdit*>("ed_evrak_no")->setText("A-002");
    w.bt_sorgulaClick();
    const QVariant id = w.currentId();
    QVERIFY(!id.isNull());
    // Without a registered Fatura opener, edit shows one message containing "açılamadı".
    if (!documents::hasOpener(store::DocumentTable::Fatura)) {
        w.bt_duzenleClick();
        QCOMPARE(answers.boxes().size(), 1);
        QVERIFY(answers.last().text.contains("açılamadı"));
    }
    QList<documents::OpenRequest> seen;
    // A recording opener stands in for the editor. Edit and view each pass the current id, with
    // Edit and View mode, and the view request is parented to the list.
    documents::registerOpener(store::DocumentTable::Fatura, [&](const documents::OpenRequest& r) { seen << r; });
    w.bt_duzenleClick();
    w.bt_inceleClick();
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].id, id);
    QCOMPARE(seen[0].mode, documents::OpenMode::Edit);
    QCOMPARE(seen[1].mode, documents::OpenMode::View);
    QCOMPARE(seen[1].parent, &w);
}

void TstFaturaListe::exportsTheRows_data()
{
    QTest::addColumn<bool>("lines");
    QTest::newRow("invoices") << false;
    QTest::newRow("lines") << true;
}

void TstFaturaListe::exportsTheRows()
{
    QFETCH(bool, lines);
    QTemporaryDir dir;
    // The scripted file dialog returns this path in a temporary folder, so nothing is left behind
    // after the test.
    const QString path = dir.filePath("liste.xls");
    ui::ScriptedFileDialogs files;
    files.enqueue(path);
    std::unique_ptr<documents::InvoiceListBase> w;
    if (lines)
        w = std::make_unique<TFrm_Fatura_Liste_Stok>();
    else
        w = std::make_unique<TFrm_Fatura_Liste>();
    w->findChild<QLineEdit*>("ed_cari")->setText("ışık");
    // The pointer has the base type, so the query slot is called by name through the meta-object.
    QMetaObject::invokeMethod(w.get(), "bt_sorgulaClick");
    auto* b = w->findChild<QPushButton*>("bt_excele_aktar");
    // Only the invoice list's export button has the ">>" suffix.
    QCOMPARE(b->text(), lines ? QStringLiteral("Excel'e Aktar") : QStringLiteral("Excel'e Aktar >>"));
    b->click();
    QCOMPARE(files.last().defaultSuffix, QStringLiteral("xls"));
    sheet::XlsReader xls;
    QVERIFY2(xls.open(path), qPrintable(xls.errorString()));
    // The "ışık" account filter matches only a1_, whose two invoices A-001 and H-1 each have one
    // line, so both exports hold two data rows.
    QCOMPARE(xls.rowCount(), 3); // captions + two rows
    const QString key = lines ? QStringLiteral("Evrak No") : QStringLiteral("Evrak No");
    int col = -1;
    for (int c = 0; c < xls.columnCount(); ++c)
        if (xls.text(0, c) == key)
            col = c;
    QVERIFY(col >= 0);
    // The numbers are sorted before comparing, because the two lists order their rows differently.
    QStringList numbers{xls.text(1, col), xls.text(2, col)};
    numbers.sort();
    QCOMPARE(numbers, (QStringList{"A-001", "H-1"}));
}

// The invoice list opens non-modal as a single instance; running the command again reuses the same
// window. QTRY_VERIFY keeps the event loop running until closing has cleared both instances.
void TstFaturaListe::mainWindowCommands()
{
    TFrm_Ana_Form main;
    main.show();
    main.run(shell::Cmd::FaturaListesi);
    QVERIFY(TFrm_Fatura_Liste::instance);
    TFrm_Fatura_Liste* list = TFrm_Fatura_Liste::instance.get();
    QVERIFY(list->isVisible());
    QVERIFY(!list->isModal());
    QCOMPARE(list->windowTitle(), QStringLiteral("Fatura-Fiş Listesi"));
    main.run(shell::Cmd::FaturaListesi);
    QCOMPARE(TFrm_Fatura_Liste::instance.get(), list);

    main.run(shell::Cmd::FaturaSatirListesi);
    QVERIFY(TFrm_Fatura_Liste_Stok::instance);
    QVERIFY(TFrm_Fatura_Liste_Stok::instance->isVisible());
    QCOMPARE(TFrm_Fatura_Liste_Stok::instance->windowTitle(), QStringLiteral("Fatura Satır Listesi"));

    list->close();
    TFrm_Fatura_Liste_Stok::instance->close();
    QTRY_VERIFY(!TFrm_Fatura_Liste::instance && !TFrm_Fatura_Liste_Stok::instance);
}

// "Yeni" runs the main window's own command: the header is written as for the menu entry.
void TstFaturaListe::newInvoiceThroughTheMainWindow()
{
    std::optional<store::NewDocument> started;
    shell::registerWindow(shell::Window::Fatura, {{}, [&](const shell::CommandContext& ctx) {
                                                      started = ctx.document;
                                                      ctx.document->header->cancel();
                                                      TFrm_DataModule::instance()->Tr_Edit->rollback();
                                                  }});
    TFrm_Ana_Form main;
    main.show();
    main.run(shell::Cmd::FaturaListesi);
    TFrm_Fatura_Liste* list = TFrm_Fatura_Liste::instance.get();
    QVERIFY(list);
    auto* menu = list->findChild<QPushButton*>("bt_yeni")->menu();
    QVERIFY(menu);
    QStringList shownItems;
    // Only visible menu entries are compared; the four below are the ones expected to show.
    for (QAction* a : menu->actions())
        if (a->isVisible())
            shownItems << a->text();
    QCOMPARE(shownItems, (QStringList{"Alış (Fatura-Fiş)", "Satış (Fatura-Fiş)", "Alış İade (Fatura-Fiş)", "Satış İade (Fatura-Fiş)"}));
    menu->findChild<QAction*>("mi_yeni_satis_iade")->trigger();
    QVERIFY(started);
    QCOMPARE(started->tipi, SatisIadeFatura);
    QCOMPARE(started->table, store::DocumentTable::Fatura);
    shell::unregisterWindow(shell::Window::Fatura);
    list->close();
    QTRY_VERIFY(!TFrm_Fatura_Liste::instance);
}

// ROZUZA_SHOTS=<folder>: both lists with 200 rows at two screen sizes.
void TstFaturaListe::look()
{
    const QString dir = qEnvironmentVariable("ROZUZA_SHOTS");
    if (dir.isEmpty())
        QSKIP("ROZUZA_SHOTS not set");
    for (int i = 0; i < 200; ++i) {
        const int id = db_.addInvoice({i % 3 ? SatisFatura : AlisFatura, i % 3 ? 2 : 1, QDate(2026, 5, 1).addDays(i % 28),
                                       QStringLiteral("Ş-%1").arg(i, 5, 10, QChar('0')), a1_, QStringLiteral("ŞÜKRÜ ÇELİK")});
        db_.addLine(id, p1_, 1 + i % 7, 1234.5 + i, 20);
    }
    QDir().mkpath(dir);
    for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
        TFrm_Fatura_Liste a;
        a.findChild<ui::DateEdit*>("ed_ftarih")->setDate(QDate(2026, 5, 1));
        a.findChild<ui::DateEdit*>("ed_etarih")->setDate(QDate(2026, 5, 31));
        a.findChild<ui::KindChooser*>("cb_tipi")->setChosen({SatisFatura, AlisFatura});
        a.resize(size);
        a.show();
        a.bt_sorgulaClick();
        // All 200 invoices fall inside the chosen dates and kinds, so each one shows as a row.
        QCOMPARE(a.grid()->rowCount(), 200);
        QTest::qWait(50);
        a.grab().save(QStringLiteral("%1/fatura_liste_%2.png").arg(dir).arg(size.width()));
        TFrm_Fatura_Liste_Stok b;
        b.findChild<ui::DateEdit*>("ed_ftarih")->setDate(QDate(2026, 5, 1));
        b.findChild<ui::DateEdit*>("ed_etarih")->setDate(QDate(2026, 5, 31));
        b.resize(size);
        b.show();
        b.bt_sorgulaClick();
        QTest::qWait(50);
        b.grab().save(QStringLiteral("%1/fatura_satir_liste_%2.png").arg(dir).arg(size.width()));
    }
}

QTEST_MAIN(TstFaturaListe)
#include "tst_fatura_liste.moc"

// The definitions windows (one window, nine variants) and the two group trees: add, delete,
// save and cancel inside their transaction, and the deletions they refuse.
#include "fixture.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "master/grup.h"
#include "master/tanim.h"
#include "ui/datagrid.h"
#include "ui/messageservice.h"
#include "ui/treelist.h"

#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace {
// The cell editor open in a view, typed into and closed with Enter.
bool typeInEditor(QAbstractItemView* view, const QString& text)
{
    QLineEdit* editor = nullptr;
    // The last visible line edit among the viewport's children is taken as the open cell editor.
    for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    // A false result here makes the caller's QVERIFY fail, which is how the tests check that a
    // cell was opened for typing.
    if (!editor)
        return false;
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on Return through a queued call
    return true;
}
} // namespace

using master::TanimKind;
// Registers TanimKind with the meta-type system so it can be used as a QTest data column and read
// back with QFETCH.
Q_DECLARE_METATYPE(master::TanimKind)

class TstTanim : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addSaveCancelDelete_data();
    void addSaveCancelDelete();
    void windowsByName();
    void deletionRefusals_data();
    void deletionRefusals();
    void renamingAUnitLeavesCards();
    void warehouseTypes();
    void groupTree_data();
    void groupTree();
    void groupDeletion_data();
    void groupDeletion();

private:
    void setName(TFrm_Tanim& w, int viewRow, const QString& name);
    std::unique_ptr<Company> c;
    std::unique_ptr<ui::ScriptedResponder> answers;
};

// Every test function, and every data row of one, starts with a new Company and an empty set of
// scripted answers.
void TstTanim::init()
{
    c = std::make_unique<Company>();
    answers = std::make_unique<ui::ScriptedResponder>();
}

void TstTanim::cleanup()
{
    // The responder is destroyed before the company, the reverse of the order init creates them.
    answers.reset();
    c.reset();
}

void TstTanim::setName(TFrm_Tanim& w, int viewRow, const QString& name)
{
    // The view row is given in the grid's sorted and filtered order, so the write goes through the
    // proxy.
    QSortFilterProxyModel* proxy = w.grid()->proxy();
    // The column is looked up by the variant's name field in the source model, which the proxy
    // shares.
    const int column = static_cast<data::DataSetModel*>(w.grid()->model())->columnOf(w.variant().nameField);
    QVERIFY(proxy->setData(proxy->index(viewRow, column), name, Qt::EditRole));
}

void TstTanim::addSaveCancelDelete_data()
{
    QTest::addColumn<TanimKind>("kind");
    for (const master::TanimVariant& v : master::tanimVariants())
        QTest::newRow(v.className) << v.kind;
}

void TstTanim::addSaveCancelDelete()
{
    QFETCH(TanimKind, kind);
    const master::TanimVariant& v = master::tanimVariant(kind);
    const QString table = QLatin1String(v.table);
    const QString name = QLatin1String(v.nameField);
    // Counts rows through c->seen. Edits still held in the window's transaction do not show up in
    // this count, as the check after the two additions shows.
    const auto count = [&] { return c->seen(QStringLiteral("select count(*) from %1").arg(table)).toInt(); };
    const int before = count();
    // These two kinds skip the empty-table check at the end.
    const bool kasaOrDepo = kind == TanimKind::Kasa_Kart || kind == TanimKind::Depo;

    // "Kayıt Ekle" then "İptal": the table is as it was.
    {
        TFrm_Tanim w(kind);
        w.show();
        QCOMPARE(w.windowTitle(), QString::fromUtf8(v.caption));
        QCOMPARE(w.grid()->column(name)->caption, QString::fromUtf8(v.nameCaption));
        QVERIFY(!w.grid()->isColumnVisible("ID"));
        click(&w, "bt_kayit_ekle");
        // "Kayıt Ekle" appends one row to the data set and makes it current as the last grid row.
        QCOMPARE(w.dataSet()->rowCount(), before + 1);
        QCOMPARE(w.grid()->currentRow(), w.grid()->rowCount() - 1);
        QVERIFY(typeInEditor(w.grid()->view(), "VAZGEÇİLEN")); // the name cell was opened for typing
        click(&w, "bt_iptal");
        QVERIFY(!w.isVisible());
    }
    // Back outside the window's scope, the count proves "İptal" dropped the added row.
    QCOMPARE(count(), before);

    // Two new rows, one named in place, the other left empty; "Kaydet" commits both.
    {
        TFrm_Tanim w(kind);
        w.show();
        click(&w, "bt_kayit_ekle");
        QVERIFY(typeInEditor(w.grid()->view(), "YENİ ŞÜĞ"));
        click(&w, "bt_kayit_ekle");
        // The name column's summary shows the row count: before plus the two new rows, even though
        // one of them has no name.
        QCOMPARE(w.grid()->summaryText(name), QString::number(before + 2));
        shoot(&w, QLatin1String(v.className));
        QCOMPARE(count(), before); // uncommitted until "Kaydet"
        click(&w, "bt_kaydet");
    }
    QCOMPARE(count(), before + 2);
    QCOMPARE(c->seen(QStringLiteral("select count(*) from %1 where %2 = 'YENİ ŞÜĞ'").arg(table, name)).toInt(), 1);

    // "Kayıt Sil": "Hayır" keeps the row; "Evet" removes it, which "Kaydet" makes final.
    {
        TFrm_Tanim w(kind);
        w.show();
        // The row second from the end is expected to be the one named "YENİ ŞÜĞ", which the zero
        // count after saving confirms.
        w.grid()->setCurrentRow(w.grid()->rowCount() - 2);
        // Only one answer is queued. The second click below gets the responder's default, which
        // the test expects to confirm the deletion.
        answers->enqueue(ui::MessageButton::No);
        click(&w, "bt_kayit_sil");
        QCOMPARE(answers->last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"));
        QCOMPARE(answers->last().caption, QStringLiteral("Dikkat"));
        QCOMPARE(w.dataSet()->rowCount(), before + 2);
        click(&w, "bt_kayit_sil");
        QCOMPARE(w.dataSet()->rowCount(), before + 1);
        click(&w, "bt_kaydet");
    }
    QCOMPARE(count(), before + 1);
    QCOMPARE(c->seen(QStringLiteral("select count(*) from %1 where %2 = 'YENİ ŞÜĞ'").arg(table, name)).toInt(), 0);

    // An empty table answers "Kayıt Sil" with its own message.
    if (!kasaOrDepo) {
        // The table is emptied before the window opens, so its data set loads no rows.
        c->exec(QStringLiteral("delete from %1").arg(table));
        TFrm_Tanim w(kind);
        // Clearing first leaves only this window's message in texts().
        answers->clear();
        click(&w, "bt_kayit_sil");
        QCOMPARE(answers->texts(), QStringList{"Silinecek kayıt bulunamadı !"});
        QCOMPARE(answers->last().caption, QStringLiteral("Uyarı"));
        click(&w, "bt_iptal");
    }
}

void TstTanim::windowsByName()
{
    TFrm_Birim birim;
    birim.show();
    QCOMPARE(birim.objectName(), QStringLiteral("TFrm_Birim"));
    QCOMPARE(birim.dataSet(), c->dm->Tbl_Birim);
    QVERIFY(!(birim.windowFlags() & Qt::WindowCloseButtonHint));
    // Neither close() nor Escape hides the window, as the check after the key press shows.
    birim.close(); // no close box, no Escape: only "Kaydet" and "İptal" leave
    QTest::keyClick(&birim, Qt::Key_Escape);
    QVERIFY(birim.isVisible());
    click(&birim, "bt_iptal");
    QVERIFY(!birim.isVisible());
    TFrm_Kasa_Kart kasa;
    // The Kasa_Kart window edits inside the data module's Tr_Edit transaction.
    QCOMPARE(kasa.dataSet()->transaction(), c->dm->Tr_Edit);
    click(&kasa, "bt_iptal");
    QVERIFY(!c->dm->Tbl_Kasa->isOpen()); // opened by the window, closed with it
}

void TstTanim::deletionRefusals_data()
{
    QTest::addColumn<TanimKind>("kind");
    // Each statement makes something refer to the row with id 2. An empty statement means nothing
    // does.
    QTest::addColumn<QString>("use");   // what still refers to row 2
    QTest::addColumn<bool>("refused");
    QTest::newRow("cash box with a movement")
        << TanimKind::Kasa_Kart << "insert into kasa_hareket (id, kasa_id, gelir_tutar) values (gen_id(gen_kasa_hareket_id, 1), 2, 5)" << true;
    QTest::newRow("cash box of a receipt") << TanimKind::Kasa_Kart << "insert into kasa_fis (id, kasa_id) values (gen_id(gen_kasa_fis_id, 1), 2)" << true;
    QTest::newRow("cash box of the settings") << TanimKind::Kasa_Kart << "update tanimlar set kredi_karti_kasa = 2" << true;
    QTest::newRow("cash box unused") << TanimKind::Kasa_Kart << "" << false;
    QTest::newRow("warehouse with a movement")
        << TanimKind::Depo << "insert into stok_hareket (id, depo_id, giris) values (gen_id(gen_stok_hareket_id, 1), 2, 1)" << true;
    QTest::newRow("warehouse of the quick sale") << TanimKind::Depo << "update tanimlar set hizli_satis_depo = 2" << true;
    QTest::newRow("warehouse unused") << TanimKind::Depo << "" << false;
    // A stock card naming the unit 'KG' does not block deleting a unit.
    QTest::newRow("unit in use is not checked") << TanimKind::Birim << "update stok set birim = 'KG'" << false;
}

void TstTanim::deletionRefusals()
{
    QFETCH(TanimKind, kind);
    QFETCH(QString, use);
    QFETCH(bool, refused);
    const master::TanimVariant& v = master::tanimVariant(kind);
    // Makes sure a row with id 2 exists whatever the company already holds, and overwrites its
    // name if it does.
    c->exec(QStringLiteral("update or insert into %1 (id, %2) values (2, 'İKİNCİ') matching (id)")
                .arg(QLatin1String(v.table), QLatin1String(v.nameField)));
    // The product gives the statements that touch stok a row to act on.
    c->addProduct("ÜRÜN");
    if (!use.isEmpty())
        c->exec(use);
    TFrm_Tanim w(kind);
    QVERIFY(w.dataSet()->locate("ID", 2));
    // locate moves the data set's cursor, and the grid's current row is set to match it through
    // the source-to-view mapping.
    w.grid()->setCurrentRow(w.grid()->rowOfSource(w.dataSet()->currentRow()));
    click(&w, "bt_kayit_sil");
    if (refused) {
        QCOMPARE(answers->texts(), QStringList{"Hareket gören kayıt silinemez !\r\nÖncelikle hareketleri siliniz."});
        QCOMPARE(answers->last().caption, QStringLiteral("Bilgi"));
    } else {
        // When nothing refers to the row, the confirmation is asked and answered by default, and
        // the row is deleted.
        QCOMPARE(answers->last().caption, QStringLiteral("Dikkat"));
    }
    click(&w, "bt_kaydet");
    // After "Kaydet", a refused deletion leaves the row in place (1) and an allowed one removes it
    // (0).
    QCOMPARE(c->seen(QStringLiteral("select count(*) from %1 where id = 2").arg(QLatin1String(v.table))).toInt(), refused ? 1 : 0);
}

void TstTanim::renamingAUnitLeavesCards()
{
    // The product card stores the unit as the text "LT", not as a key.
    const int stok = c->addProduct("SU", "S1", QVariant(), {{"BIRIM", "LT"}});
    TFrm_Birim w;
    QVERIFY(w.dataSet()->locate("BIRIM", "LT"));
    setName(w, w.grid()->rowOfSource(w.dataSet()->currentRow()), "LİTRE");
    click(&w, "bt_kaydet");
    QCOMPARE(c->seen("select count(*) from birim where birim = 'LİTRE'").toInt(), 1);
    // The stock card still says "LT" after the unit was renamed, so renaming does not carry over
    // to cards.
    QCOMPARE(c->seen("select birim from stok where id = :ID", {{"ID", stok}}).toString(), QStringLiteral("LT"));
}

void TstTanim::warehouseTypes()
{
    // Type 7 is the one later assigned to the new warehouses, so the type column can show its
    // name.
    c->exec("insert into depo_tipi (id, depo_tipi) values (7, 'SOĞUK HAVA')");
    TFrm_Depo w;
    w.show();
    QCOMPARE(w.grid()->visibleColumnsInViewOrder().size(), 2);
    click(&w, "bt_kayit_ekle");
    QSortFilterProxyModel* proxy = w.grid()->proxy();
    const int tipCol = static_cast<data::DataSetModel*>(w.grid()->model())->columnOf("DEPO_TIPI");
    const int row = w.grid()->currentRow();
    QVERIFY(typeInEditor(w.grid()->view(), "SOĞUK DEPO"));
    // The type is set by its id, and the next check shows the grid displaying the matching name
    // from depo_tipi.
    QVERIFY(proxy->setData(proxy->index(row, tipCol), 7, Qt::EditRole));
    QCOMPARE(w.grid()->displayText(row, "DEPO_TIPI"), QStringLiteral("SOĞUK HAVA")); // the type by name
    // The company already has one warehouse, so one added makes two.
    QCOMPARE(w.dataSet()->rowCount(), 2);
    shoot(&w, "depo");
    // "Depo Tipi Ekle": the types window works on the same transaction, so its "İptal" also
    // drops the warehouse added meanwhile, and the warehouse window shows that at once.
    QString opened;
    // The callback runs on the types window once it opens modally. It adds a type and cancels,
    // which rolls back the shared transaction.
    onNextModal([&opened](QWidget* types) {
        opened = types->objectName();
        click(types, "bt_kayit_ekle");
        click(types, "bt_iptal");
    });
    click(&w, "bt_depo_tipi_ekle");
    QCOMPARE(opened, QStringLiteral("TFrm_Depo_Tipi"));
    // After the rollback the type table holds only type 7, and the warehouse added earlier is gone
    // from the warehouse window.
    QVERIFY(c->dm->Tbl_Depo_Tipi->isOpen()); // the warehouse window's, still open
    QCOMPARE(c->dm->Tbl_Depo_Tipi->rowCount(), 1);
    QCOMPARE(w.dataSet()->rowCount(), 1);
    // Again, this time saved from the warehouse window.
    click(&w, "bt_kayit_ekle");
    QVERIFY(typeInEditor(w.grid()->view(), "ŞUBE DEPO"));
    QVERIFY(proxy->setData(proxy->index(w.grid()->currentRow(), tipCol), 7, Qt::EditRole));
    click(&w, "bt_kaydet");
    // Saving closes the warehouse window, and the type table it opened is closed with it.
    QVERIFY(!c->dm->Tbl_Depo_Tipi->isOpen()); // closed with the warehouse window
    QCOMPARE(c->seen("select depo_tipi from depo where depo_adi = 'ŞUBE DEPO'").toInt(), 7);
}

void TstTanim::groupTree_data()
{
    QTest::addColumn<bool>("cari");
    QTest::newRow("products") << false;
    QTest::newRow("accounts") << true;
}

void TstTanim::groupTree()
{
    QFETCH(bool, cari);
    const QString table = cari ? "cari_grup" : "stok_grup";
    // Three groups: one with parent -1, one with no parent, and one under group 1.
    c->exec(QStringLiteral("insert into %1 (pr_id, pr_parent, pr_name) values (1, -1, 'ÜST')").arg(table));
    c->exec(QStringLiteral("insert into %1 (pr_id, pr_parent, pr_name) values (2, null, 'BOŞ EBEVEYN')").arg(table));
    c->exec(QStringLiteral("insert into %1 (pr_id, pr_parent, pr_name) values (3, 1, 'ALT')").arg(table));
    // With the generator at 10, the next group added gets id 11.
    c->exec(QString("set generator gen_%1_id to 10").arg(table));
    std::unique_ptr<TFrm_Grup> w;
    if (cari)
        w = std::make_unique<TFrm_Cari_Grup>();
    else
        w = std::make_unique<TFrm_Stok_Grup>();
    w->show();
    QCOMPARE(w->windowTitle(), cari ? QStringLiteral("Cari Grup - İşlemler") : QStringLiteral("Ürün Grupları - İşlemler"));
    ui::TreeList* t = w->tree();
    QCOMPARE(t->topLevelCount(), 2); // parent -1 and parent empty both stand at the top
    // Both -1 and null parents are shown as no parent in the tree.
    QVERIFY(t->nodeParent(1).isNull());
    QVERIFY(t->nodeParent(2).isNull());
    QCOMPARE(t->nodeParent(3).toInt(), 1);

    // "Grup Ekle": a new top-level group, stored at once, its name open for typing.
    w->Grup_EkleClick();
    QCOMPARE(t->currentKey().toInt(), 11);
    QVERIFY(t->nodeParent(11).isNull());
    QCOMPARE(t->topLevelCount(), 3);
    QVERIFY(typeInEditor(t, "YENİ GRUP"));
    QCOMPARE(w->dataSet()->value("PR_NAME").toString(), QStringLiteral("YENİ GRUP"));
    // Still three rows, because the new group is not committed until "Kaydet".
    QCOMPARE(c->seen(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 3);
    click(w.get(), "bt_kaydet");
    // The stored parent of a top-level group is -1, not null. Concatenating the name with the
    // parent gives "YENİ GRUP" plus "-1".
    QCOMPARE(c->seen(QStringLiteral("select pr_name || pr_parent from %1 where pr_id = 11").arg(table)).toString(),
             QStringLiteral("YENİ GRUP-1"));

    // Added and then "İptal": gone.
    w.reset(cari ? static_cast<TFrm_Grup*>(new TFrm_Cari_Grup) : new TFrm_Stok_Grup);
    w->Grup_EkleClick();
    click(w.get(), "bt_iptal");
    // Four rows: the three inserted at the start plus the group saved above.
    QCOMPARE(c->seen(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 4);
}

void TstTanim::groupDeletion_data()
{
    QTest::addColumn<bool>("cari");
    QTest::newRow("products") << false;
    QTest::newRow("accounts") << true;
}

void TstTanim::groupDeletion()
{
    QFETCH(bool, cari);
    const QString table = cari ? "cari_grup" : "stok_grup";
    c->exec(QStringLiteral("insert into %1 (pr_id, pr_parent, pr_name) values (1, -1, 'ANA')").arg(table));
    c->exec(QStringLiteral("insert into %1 (pr_id, pr_parent, pr_name) values (2, 1, 'ALT')").arg(table));
    // Attaches one account or product to group 2, so that group is in use.
    const int user = cari ? c->addAccount("MÜŞTERİ", "M1", 2) : c->addProduct("ÜRÜN", "U1", QVariant(), {{"STOK_GRUP_ID", 2}});
    std::unique_ptr<TFrm_Grup> w(cari ? static_cast<TFrm_Grup*>(new TFrm_Cari_Grup) : new TFrm_Stok_Grup);
    w->show();

    // A group with a sub-group.
    QVERIFY(w->tree()->setCurrentKey(1));
    // Group 1 still has group 2 under it, so deletion stops with this message before any
    // confirmation is asked.
    w->Grup_SilClick();
    QCOMPARE(answers->texts(), QStringList{"Önce Alt grup silinmeli !"});
    QCOMPARE(answers->last().caption, QStringLiteral("Uyarı"));
    QCOMPARE(answers->last().icon, ui::MessageIcon::Information);
    // A group in use.
    answers->clear();
    QVERIFY(w->tree()->setCurrentKey(2));
    w->Grup_SilClick();
    QCOMPARE(answers->texts(), QStringList{cari ? "Bu cari grup silinemez !" : "Bu grup silinemez !"});
    QCOMPARE(answers->last().caption, QStringLiteral("Bilgi"));
    // Moved to another group, the user no longer holds it: asked, then deleted.
    c->exec(cari ? "update cari set cari_grup_id = null where id = :ID" : "update stok set stok_grup_id = null where id = :ID",
            {{"ID", user}});
    answers->clear();
    answers->enqueue(ui::MessageButton::No);
    w->Grup_SilClick();
    QCOMPARE(answers->texts(), QStringList{"Bu kaydı silmek istiyor musunuz?"});
    QCOMPARE(answers->last().caption, QStringLiteral("Dikkat"));
    // Answering No leaves the node in the tree.
    QCOMPARE(w->tree()->nodeName(2), QStringLiteral("ALT"));
    // With no answer queued, the default response confirms, and the node disappears from the tree.
    w->Grup_SilClick();
    QVERIFY(w->tree()->nodeName(2).isEmpty());
    // The deletion is held in the window's transaction until "Kaydet" commits it.
    QCOMPARE(c->seen(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 2); // not yet committed
    click(w.get(), "bt_kaydet");
    QCOMPARE(c->seen(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 1);
}

QTEST_MAIN(TstTanim)
#include "tst_tanim.moc"

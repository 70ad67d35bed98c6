// The settings window: its look-ups, "Kaydet" and "İptal", and the shared formats following at once.
#include "fixture.h"

#include "data/datasetmodel.h"
#include "data/session.h"
#include "shell/commands.h"
#include "shell/tanimlar.h"
#include "store/numberformat.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/lookupcombo.h"
#include "ui/numberedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QScopeGuard>
#include <QStandardItemModel>

using namespace shelltest;

namespace {

// Opens the settings window through its instance holder and shows it. Tests wait for that holder
// to read empty to know the window has closed and been cleared.
TFrm_Tanimlar* openSettings()
{
    TFrm_Tanimlar* w = TFrm_Tanimlar::instance.open([] { return new TFrm_Tanimlar; });
    w->show();
    return w;
}

// Selects all and deletes before typing, so the new text replaces the old one. Real key events run
// the edit's own change handling.
void type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Reads one column of the settings row through the fixture's committed() on DEMO.Fdb, so a value
// the window has not saved does not show.
QVariant stored(const Session& s, const char* column)
{
    return s.folder.committed("DEMO.Fdb", QStringLiteral("select %1 from tanimlar").arg(QLatin1String(column)));
}

} // namespace

class TstTanimlar : public QObject {
    Q_OBJECT
private slots:
    void showsTheRowWithItsLookups();
    void saveCommitsAndAppliesFormatsEverywhere();
    void cancelLeavesTheRowAsItWas();
    void decimalsOutOfRangeAreStoredButNotApplied();
    void closedPeriodPage();
};

// "Dönem Kilidi": kept with the row by "Kaydet"; moving it back asks first, and the database's
// change log names who moved it.
void TstTanimlar::closedPeriodPage()
{
    // setSessionContext names the user for the database's change log. The scope guard clears it
    // again even when a check fails and returns early.
    shell::registerShellWindows();
    data::setSessionContext(QStringLiteral("ROZUZA_KULLANICI"), kAdmin);
    const auto reset = qScopeGuard([] { data::setSessionContext(QStringLiteral("ROZUZA_KULLANICI"), {}); });
    ui::ScriptedResponder answers;
    Session s;
    TFrm_Tanimlar* w = openSettings();
    auto* date = w->findChild<ui::DateEdit*>("ed_donem_kilidi");
    QVERIFY(date);
    QVERIFY(date->isEnabled());
    // A fresh company has no lock date.
    QVERIFY(!date->date().isValid());
    date->setDate(QDate(2025, 12, 31));
    w->findChild<QPushButton*>("bt_kaydet")->click();
    QTRY_VERIFY(!TFrm_Tanimlar::instance);
    QCOMPARE(stored(s, "donem_kilidi").toDate(), QDate(2025, 12, 31));
    QVERIFY(answers.boxes().isEmpty());

    w = openSettings();
    date = w->findChild<ui::DateEdit*>("ed_donem_kilidi");
    QCOMPARE(date->date(), QDate(2025, 12, 31));
    date->setDate(QDate(2025, 6, 30));
    // Moving the lock back from 31.12.2025 to 30.06.2025 asks first. The No answer keeps the
    // window open and keeps the old date.
    answers.enqueue(ui::MessageButton::No);
    w->findChild<QPushButton*>("bt_kaydet")->click();
    QVERIFY(answers.last().text.startsWith("Dönem kilidi 31.12.2025 tarihinden 30.06.2025 tarihine geri alınıyor"));
    QVERIFY(TFrm_Tanimlar::instance); // stays open, nothing kept
    QCOMPARE(stored(s, "donem_kilidi").toDate(), QDate(2025, 12, 31));
    w->findChild<QPushButton*>("bt_kaydet")->click(); // Yes
    QTRY_VERIFY(!TFrm_Tanimlar::instance);
    QCOMPARE(stored(s, "donem_kilidi").toDate(), QDate(2025, 6, 30));
    // The log entry names the user in upper case and gives each side as the column name with an
    // ISO date.
    QCOMPARE(s.folder.committed("DEMO.Fdb", "select kullanici || ' ' || eski || ' > ' || yeni from islem_gecmisi "
                                            "where tablo = 'TANIMLAR' order by id desc rows 1")
                 .toString(),
             QStringLiteral("YONETICI DONEM_KILIDI=2025-12-31 > DONEM_KILIDI=2025-06-30"));
}

void TstTanimlar::showsTheRowWithItsLookups()
{
    ui::ScriptedResponder answers;
    Session s;
    TFrm_Tanimlar* w = openSettings();
    QCOMPARE(w->windowTitle(), QStringLiteral("Ayarlar"));
    // The money combo lists 7 choices and the quantity combo 5. The fixture stores 2 for money.
    QCOMPARE(w->findChild<QComboBox*>("cb_para_ondalik")->currentText(), QStringLiteral("2"));
    QCOMPARE(w->findChild<QComboBox*>("cb_para_ondalik")->count(), 7);
    QCOMPARE(w->findChild<QComboBox*>("cb_miktar_ondalik")->count(), 5);
    // The look-ups show names for the stored keys: warehouse 1, cash box 1 and the retail account.
    QCOMPARE(w->findChild<ui::LookupCombo*>("lk_depo")->currentText(), QStringLiteral("MERKEZ DEPO"));
    QCOMPARE(w->findChild<ui::LookupCombo*>("lk_hizli_satis_depo")->currentText(), QStringLiteral("MERKEZ DEPO"));
    QCOMPARE(w->findChild<ui::LookupCombo*>("lk_hizli_satis_cari")->currentText(), QStringLiteral("PERAKENDE MÜŞTERİ"));
    QCOMPARE(w->findChild<ui::LookupCombo*>("lk_nakit_kasa")->currentText(), QStringLiteral("MERKEZ KASA"));
    QCOMPARE(w->findChild<ui::LookupCombo*>("lk_kredi_karti_kasa")->currentText(), QStringLiteral("MERKEZ KASA"));
    QCOMPARE(w->findChild<QSpinBox*>("sp_varsayilan_kdv")->value(), 20);
    QCOMPARE(w->findChild<QSpinBox*>("sp_tevkifat_payda")->value(), 10);
    QVERIFY(!w->findChild<QCheckBox*>("chk_acilis_hizlisatis")->isChecked());
    QCOMPARE(w->findChild<QLineEdit*>("ed_fatura_no")->text(), QString());
    QVERIFY(!s.dm.Tbl_Tanimlar->isEditing()); // showing changes nothing
    w->close();
    QTRY_VERIFY(!TFrm_Tanimlar::instance);
    // Closing the window also closes its warehouse look-up table.
    QVERIFY(!s.dm.Tbl_Depo_Lkp->isOpen());
    QVERIFY(answers.boxes().isEmpty());
}

void TstTanimlar::saveCommitsAndAppliesFormatsEverywhere()
{
    ui::ScriptedResponder answers;
    Session s;
    // Both formats are applied first, so the editor and the grid below start with the fixture's 2
    // decimals.
    s.dm.Para_Ondalik();
    s.dm.Miktar_Ondalik();
    // An open editor and an open list, as another window would have them.
    ui::MoneyEdit price;
    price.setValue(1234.56);
    QStandardItemModel lines(1, 1);
    lines.setHeaderData(0, Qt::Horizontal, "MIKTAR", Qt::UserRole);
    lines.setData(lines.index(0, 0), 12.5);
    ui::DataGrid grid;
    grid.setColumns({ui::GridColumn("MIKTAR", "Miktar", ui::ColumnFormat::Quantity)});
    grid.setModel(&lines);
    // Thousands are grouped with '.', decimals follow ',' and the text ends with a space.
    QCOMPARE(price.text(), QStringLiteral("1.234,56 "));
    QCOMPARE(grid.displayText(0, "MIKTAR"), QStringLiteral("12,50 "));

    TFrm_Tanimlar* w = openSettings();
    // Index 3 is stored as 3, so the quantity list starts at 0 decimals.
    w->findChild<QComboBox*>("cb_para_ondalik")->setEditText("0");
    w->findChild<QComboBox*>("cb_miktar_ondalik")->setCurrentIndex(3);
    type(w->findChild<QLineEdit*>("ed_fatura_no"), "A-0099");
    type(w->findChild<QLineEdit*>("ed_ozel_fiyat_1"), "Toptan Fiyati");
    w->findChild<QSpinBox*>("sp_tevkifat_pay")->setValue(5);
    w->findChild<QCheckBox*>("chk_acilis_hizlisatis")->setChecked(true);
    w->findChild<ui::LookupCombo*>("lk_hizli_satis_cari")->setKey(2);
    // Nothing applies or is kept before "Kaydet".
    QCOMPARE(price.text(), QStringLiteral("1.234,56 "));
    QVERIFY(stored(s, "fatura_no").isNull());

    w->findChild<QPushButton*>("bt_kaydet")->click();
    QTRY_VERIFY(!TFrm_Tanimlar::instance);
    QCOMPARE(stored(s, "para_ondalik").toInt(), 0);
    QCOMPARE(stored(s, "miktar_ondalik").toInt(), 3);
    QCOMPARE(stored(s, "fatura_no").toString(), QStringLiteral("A-0099"));
    QCOMPARE(stored(s, "ozel_fiyat_1").toString(), QStringLiteral("Toptan Fiyati"));
    QCOMPARE(stored(s, "tevkifat_pay").toInt(), 5);
    QCOMPARE(stored(s, "acilis_hizlisatis").toString(), QStringLiteral("True"));
    QCOMPARE(stored(s, "hizli_satis_cari").toInt(), 2);
    QCOMPARE(stored(s, "depo_id").toInt(), 1); // untouched columns stay
    // Every open field and column follows at once; the value itself keeps its decimals.
    QCOMPARE(price.text(), QStringLiteral("1.235 "));
    QCOMPARE(price.number(), 1234.56);
    QCOMPARE(grid.displayText(0, "MIKTAR"), QStringLiteral("12,500 "));
    // After saving, the settings dataset is back in Browse and no longer editing.
    QCOMPARE(s.dm.Tbl_Tanimlar->state(), data::DataSet::Browse);
    QVERIFY(answers.boxes().isEmpty());
}

void TstTanimlar::cancelLeavesTheRowAsItWas()
{
    ui::ScriptedResponder answers;
    Session s;
    s.dm.Para_Ondalik();
    TFrm_Tanimlar* w = openSettings();
    type(w->findChild<QLineEdit*>("ed_fatura_no"), "000500");
    w->findChild<QComboBox*>("cb_para_ondalik")->setEditText("4");
    // İptal drops both the typed invoice number and the changed decimals.
    w->findChild<QPushButton*>("bt_iptal")->click();
    QTRY_VERIFY(!TFrm_Tanimlar::instance);
    QVERIFY(stored(s, "fatura_no").isNull());
    QVERIFY(s.dm.Tbl_Tanimlar->value("FATURA_NO").isNull());
    QCOMPARE(s.dm.Tbl_Tanimlar->value("PARA_ONDALIK").toInt(), 2);
    // The money format stays at the 2 decimals it had before the window opened.
    QCOMPARE(s.dm.para_ondalik_format->decimals(), 2);
    QVERIFY(!s.dm.Tbl_Tanimlar->isEditing());

    // Closed without either button: what was typed is dropped.
    w = openSettings();
    type(w->findChild<QLineEdit*>("ed_siparis_no"), "S-1");
    w->close();
    QTRY_VERIFY(!TFrm_Tanimlar::instance);
    QVERIFY(!s.dm.Tbl_Tanimlar->isEditing());
    QVERIFY(s.dm.Tbl_Tanimlar->value("SIPARIS_NO").isNull());
    QVERIFY(answers.boxes().isEmpty());
}

void TstTanimlar::decimalsOutOfRangeAreStoredButNotApplied()
{
    ui::ScriptedResponder answers;
    Session s;
    s.dm.Para_Ondalik();
    s.dm.Miktar_Ondalik();
    TFrm_Tanimlar* w = openSettings();
    // Values typed beyond the choices the combos list are still written to the row as typed, but
    // both formats stay at 2.
    w->findChild<QComboBox*>("cb_para_ondalik")->setEditText("9");
    w->findChild<QComboBox*>("cb_miktar_ondalik")->setEditText("5");
    w->findChild<QPushButton*>("bt_kaydet")->click();
    QTRY_VERIFY(!TFrm_Tanimlar::instance);
    QCOMPARE(stored(s, "para_ondalik").toInt(), 9);
    QCOMPARE(stored(s, "miktar_ondalik").toInt(), 5);
    QCOMPARE(s.dm.para_ondalik_format->decimals(), 2);
    QCOMPARE(s.dm.miktar_ondalik_format->decimals(), 2);

    // An empty value reads as 0.
    w = openSettings();
    // An empty text is stored as null, and the quantity format drops to 0 decimals.
    w->findChild<QComboBox*>("cb_miktar_ondalik")->setEditText("");
    w->findChild<QPushButton*>("bt_kaydet")->click();
    QTRY_VERIFY(!TFrm_Tanimlar::instance);
    QVERIFY(stored(s, "miktar_ondalik").isNull());
    QCOMPARE(s.dm.miktar_ondalik_format->decimals(), 0);
    QVERIFY(answers.boxes().isEmpty());
}

QTEST_MAIN(TstTanimlar)
#include "tst_tanimlar.moc"

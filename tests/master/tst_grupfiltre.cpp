// A group added from a card shows at once in the group filters of the open lists.
#include "fixture.h"
#include "reports/modal.h"

#include "data/dataset.h"
#include "master/cari_kart.h"
#include "master/cari_liste.h"
#include "master/grup.h"
#include "master/stok_kart.h"
#include "master/stok_liste.h"
#include "master/stok_sec.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QPushButton>

using master::CardMode;

// A single data-driven slot: a group added from a card must show at once in the group filter of
// the lists already open.
class TstGrupFiltre : public QObject {
    Q_OBJECT
private slots:
    void addedFromCard_data();
    void addedFromCard();
};

void TstGrupFiltre::addedFromCard_data()
{
    // stok picks the product side or the account side; save picks "Kaydet" or "İptal" in the group
    // window.
    QTest::addColumn<bool>("stok");
    QTest::addColumn<bool>("save");
    QTest::newRow("product group, Kaydet") << true << true;
    QTest::newRow("product group, İptal") << true << false;
    QTest::newRow("account group, Kaydet") << false << true;
}

void TstGrupFiltre::addedFromCard()
{
    QFETCH(bool, stok);
    QFETCH(bool, save);
    // A local Company, so each data row runs on a fresh database copy.
    Company c;
    ui::ScriptedResponder answers;
    // The filters that follow the tree: both lists of products and the picker, or the account list.
    QList<QWidget*> lists;
    if (stok) {
        lists << new TFrm_Stok_Liste << new TFrm_Stok_Sec(1);
    } else {
        lists << new TFrm_Cari_Liste;
    }
    for (QWidget* l : std::as_const(lists))
        l->show();

    const QString name = QStringLiteral("YENİ GRUP ŞÜ");
    QVariant added;
    // Runs when the group window opens modally: it adds a group, posts it so PR_ID exists, keeps
    // that id, then closes the window.
    testsupport::OnModal<TFrm_Grup> groups([&](TFrm_Grup* g) {
        g->Grup_EkleClick();
        data::DataSet* ds = g->dataSet();
        ds->setValue(QStringLiteral("PR_NAME"), name);
        ds->post();
        added = ds->value(QStringLiteral("PR_ID"));
        g->findChild<QPushButton*>(save ? "bt_kaydet" : "bt_iptal")->click();
    });
    if (stok) {
        TFrm_Stok_Kart::prepare(CardMode::New);
        TFrm_Stok_Kart card(CardMode::New);
        card.show();
        // The click opens the group window modally, and the callback above runs inside that loop.
        card.findChild<QPushButton*>("bt_stok_grup")->click();
    } else {
        TFrm_Cari_Kart::prepare(CardMode::New);
        TFrm_Cari_Kart card(CardMode::New);
        card.show();
        card.findChild<QPushButton*>("bt_cari_grup")->click();
    }
    QVERIFY(groups.happened());
    // An id is taken even when the group window is cancelled, so the check below is meaningful for
    // "İptal" too.
    QVERIFY(added.isValid());
    for (QWidget* l : std::as_const(lists)) {
        auto* box = l->findChild<ui::LookupCombo*>("cb_grup");
        box->setKey(added);
        // After "Kaydet", every open filter already resolves the new key to its name; after
        // "İptal" the key gives an empty name.
        QCOMPARE(box->name(), save ? name : QString());
        // The lists were made with new, so each is freed here after its check.
        delete l;
    }
}

QTEST_MAIN(TstGrupFiltre)
#include "tst_grupfiltre.moc"

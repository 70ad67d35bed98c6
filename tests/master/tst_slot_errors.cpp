// The error edge: a database refusal inside a card's save is shown in the standard box and
// leaves the card open on its values; nothing unwinds through the click.
#include "fixture.h"

#include "master/cari_kart.h"
#include "ui/messageservice.h"

#include <QLineEdit>

using master::CardMode;

class TstSlotErrors : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusedSaveKeepsTheCard_data();
    void refusedSaveKeepsTheCard();
};

void TstSlotErrors::init()
{
    QApplication::setApplicationName(QStringLiteral("Rozuza"));
}

void TstSlotErrors::cleanup() {}

void TstSlotErrors::refusedSaveKeepsTheCard_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Kaydet") << "bt_kaydet";
    QTest::newRow("Yeni") << "bt_yeni";
}

void TstSlotErrors::refusedSaveKeepsTheCard()
{
    QFETCH(QString, button);
    Company c;
    ui::ScriptedResponder answers;
    const int id = c.addAccount(QStringLiteral("ESKİ ÜNVAN"), QStringLiteral("K1"));
    // A rule of the database the window knows nothing about.
    c.exec(QStringLiteral("create exception rz_red 'Bu ünvan kullanılamaz'"));
    c.exec(QStringLiteral("create trigger rz_cari_red for cari before update as begin "
                          "if (new.unvani = 'YASAK') then exception rz_red; end"));

    TFrm_Cari_Kart::prepare(CardMode::Edit, id);
    TFrm_Cari_Kart card(CardMode::Edit);
    card.show();
    auto* unvani = card.findChild<QLineEdit*>(QStringLiteral("ed_unvani"));
    unvani->setText(QStringLiteral("YASAK"));
    click(&card, button.toLatin1().constData()); // an exception leaving the click would end the program here

    QCOMPARE(answers.boxes().size(), 1);
    QVERIFY2(answers.last().text.contains(QStringLiteral("Bu ünvan kullanılamaz")), qPrintable(answers.last().text));
    QCOMPARE(answers.last().caption, QStringLiteral("Rozuza"));
    QCOMPARE(answers.last().icon, ui::MessageIcon::Critical);
    QVERIFY(card.isVisible());
    QCOMPARE(unvani->text(), QStringLiteral("YASAK"));
    QCOMPARE(c.seen(QStringLiteral("select unvani from cari where id = :ID"), {{"ID", id}}).toString(), QStringLiteral("ESKİ ÜNVAN"));

    // Corrected, the same card saves.
    unvani->setText(QStringLiteral("YENİ ÜNVAN"));
    click(&card, "bt_kaydet");
    QCOMPARE(answers.boxes().size(), 1);
    QVERIFY(!card.isVisible());
    QCOMPARE(card.result(), int(QDialog::Accepted));
    QCOMPARE(c.seen(QStringLiteral("select unvani from cari where id = :ID"), {{"ID", id}}).toString(), QStringLiteral("YENİ ÜNVAN"));
}

QTEST_MAIN(TstSlotErrors)
#include "tst_slot_errors.moc"

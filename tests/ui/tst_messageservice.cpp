/*
 * Checks MessageService, whose static helpers build a message request and return the pressed
 * button or a yes/no bool. While a ScriptedResponder is alive, it receives each request in place
 * of a real dialog, records it, and answers first from its queue and then with its default.
 * Destroying it brings back the responder it replaced. The last test uses no responder, so a real
 * QMessageBox opens, and a zero-delay timer inspects it and presses a button from inside its modal
 * loop.
 */
#include "ui/messageservice.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace ui;

// Registering these types lets them be QTest data columns and be compared by QTEST.
Q_DECLARE_METATYPE(MessageIcon)
Q_DECLARE_METATYPE(MessageButtons)

class TstMessageService : public QObject {
    Q_OBJECT
private slots:
    void houseBoxes_data();
    void houseBoxes();
    void answersFromQueueThenDefault();
    void responderIsRestored();
    void realBoxHasTurkishButtons_data();
    void realBoxHasTurkishButtons();
};

void TstMessageService::houseBoxes_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<MessageButtons>("buttons");

    // Each row names the helper to call and its expected caption, icon and buttons. question and
    // both confirms offer Yes/No; the others offer Ok alone. warning and error differ only in
    // icon.
    const MessageButtons yesNo = MessageButton::Yes | MessageButton::No;
    QTest::newRow("warning") << "warning" << "Uyarı" << MessageIcon::Warning << MessageButtons(MessageButton::Ok);
    QTest::newRow("error") << "error" << "Uyarı" << MessageIcon::Critical << MessageButtons(MessageButton::Ok);
    QTest::newRow("info") << "info" << "Bilgi" << MessageIcon::Information << MessageButtons(MessageButton::Ok);
    QTest::newRow("question") << "question" << "Bilgi" << MessageIcon::Information << yesNo;
    QTest::newRow("confirmSave") << "confirmSave" << "Onay" << MessageIcon::Information << yesNo;
    QTest::newRow("confirmDelete") << "confirmDelete" << "Dikkat" << MessageIcon::Warning << yesNo;
}

void TstMessageService::houseBoxes()
{
    QFETCH(QString, which);
    // Made with no answer given, because this test checks only the recorded request, not the
    // reply.
    ScriptedResponder responder;
    const QString text = QStringLiteral("Seçili kaydı silmek istiyor musunuz ?");
    if (which == u"warning")
        MessageService::warning(text);
    else if (which == u"error")
        MessageService::error(text);
    else if (which == u"info")
        MessageService::info(text);
    else if (which == u"question")
        MessageService::question(text);
    else if (which == u"confirmSave")
        MessageService::confirmSave(text);
    else
        MessageService::confirmDelete(text);

    // One helper call records exactly one box.
    QCOMPARE(responder.boxes().size(), 1);
    const MessageRequest box = responder.last();
    QCOMPARE(box.text, text);
    QTEST(box.caption, "caption");
    QTEST(box.icon, "icon");
    QTEST(box.buttons, "buttons");
}

void TstMessageService::answersFromQueueThenDefault()
{
    // Yes is the default answer, used once the queue runs out.
    ScriptedResponder responder(MessageButton::Yes);
    responder.enqueue(MessageButton::No);
    responder.enqueue(MessageButton::Yes);

    // Queued answers are used in order: No makes confirmDelete return false, then Yes makes
    // question return true.
    QCOMPARE(MessageService::confirmDelete(QStringLiteral("a")), false);
    QCOMPARE(MessageService::question(QStringLiteral("b")), true);
    QCOMPARE(responder.pendingAnswers(), 0);
    // Queue empty: the default answer, or the box's own button when it has no such button.
    QCOMPARE(MessageService::confirmSave(QStringLiteral("c")), true);
    // show called without buttons offers Ok alone, so the default Yes cannot apply and Ok comes
    // back.
    QCOMPARE(MessageService::show(QStringLiteral("Uyarı"), QStringLiteral("d"), MessageIcon::Warning),
             MessageButton::Ok);
    // A new default applies only to requests made after it is set.
    responder.setDefaultAnswer(MessageButton::No);
    QCOMPARE(MessageService::question(QStringLiteral("e")), false);
    // texts() keeps each request's text in call order, whether the answer came from the queue or
    // the default.
    QCOMPARE(responder.texts(), QStringList({"a", "b", "c", "d", "e"}));
}

void TstMessageService::responderIsRestored()
{
    // Responders nest: the inner one takes every request while it is in scope.
    ScriptedResponder outer(MessageButton::No);
    {
        ScriptedResponder inner(MessageButton::Yes);
        QVERIFY(MessageService::question(QStringLiteral("iç")));
        QCOMPARE(inner.boxes().size(), 1);
    }
    // Once the inner one is destroyed, the outer one answers again with its No default and records
    // only the second question.
    QVERIFY(!MessageService::question(QStringLiteral("dış")));
    QCOMPARE(outer.texts(), QStringList({"dış"}));
}

void TstMessageService::realBoxHasTurkishButtons_data()
{
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("answer");

    // press is the button text to click. answer is stored as an int to match the int(answer)
    // comparison.
    QTest::newRow("yes/no, press no") << (MessageButton::Yes | MessageButton::No) << QStringList{"Evet", "Hayır"}
                                      << "Hayır" << int(MessageButton::No);
    QTest::newRow("ok/cancel, press cancel") << (MessageButton::Ok | MessageButton::Cancel)
                                             << QStringList{"Tamam", "İptal"} << "İptal" << int(MessageButton::Cancel);
    QTest::newRow("ok") << MessageButtons(MessageButton::Ok) << QStringList{"Tamam"} << "Tamam" << int(MessageButton::Ok);
}

void TstMessageService::realBoxHasTurkishButtons()
{
    QFETCH(MessageButtons, buttons);
    QFETCH(QStringList, texts);
    QFETCH(QString, press);

    QStringList seen;
    QString caption;
    // show blocks in the box's own event loop, so a zero-delay timer queued before the call fires
    // inside that loop and finds the box as the active modal widget. The lambda fills seen and
    // caption, which are read after show returns.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        caption = box->windowTitle();
        QPushButton* target = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            seen << b->text();
            if (b->text() == press)
                target = qobject_cast<QPushButton*>(b);
        }
        // When no button carries the wanted text, the box is rejected so that show returns and the
        // text comparison fails instead of the test hanging.
        if (target)
            target->click();
        else
            box->reject();
    });
    const MessageButton answer = MessageService::show(QStringLiteral("Bilgi"), QStringLiteral("Soru"),
                                                      MessageIcon::Question, buttons);
    // Both lists are sorted because QMessageBox lays out its buttons in an order that depends on
    // the platform style.
    seen.sort();
    texts.sort();
    QCOMPARE(seen, texts);
    QCOMPARE(caption, QStringLiteral("Bilgi"));
    QTEST(int(answer), "answer");
}

QTEST_MAIN(TstMessageService)
#include "tst_messageservice.moc"

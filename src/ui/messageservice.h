#pragma once
#include <QFlags>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace ui {

enum class MessageIcon { None, Information, Warning, Critical, Question };

enum class MessageButton { NoButton = 0, Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };
Q_DECLARE_FLAGS(MessageButtons, MessageButton)

struct MessageRequest {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButton::Ok;
    MessageButton defaultButton = MessageButton::NoButton;
};

// Answers a message box instead of showing it.
using MessageResponder = std::function<MessageButton(const MessageRequest&)>;

// Every message box of the program goes through here, so that tests can answer them and no
// window builds a QMessageBox of its own with English button texts.
class MessageService {
public:
    // Shows the box modally (or hands it to the installed responder) and returns the button
    // pressed. Escape answers Cancel, else No, else Ok.
    static MessageButton show(const MessageRequest& box, QWidget* parent = nullptr);
    static MessageButton show(const QString& caption, const QString& text, MessageIcon icon,
                              MessageButtons buttons = MessageButton::Ok, QWidget* parent = nullptr);

    // The house captions: "Uyarı" warnings and errors, "Bilgi" information and yes/no questions,
    // "Onay" the save-changes question, "Dikkat" the delete confirmation.
    static void warning(const QString& text, QWidget* parent = nullptr);
    static void info(const QString& text, QWidget* parent = nullptr);
    static void error(const QString& text, QWidget* parent = nullptr);
    // A box captioned with the application's name, no icon.
    static void plain(const QString& text, QWidget* parent = nullptr);
    // Yes/No; true on Yes.
    static bool question(const QString& text, QWidget* parent = nullptr);
    static bool confirmSave(const QString& text, QWidget* parent = nullptr);
    static bool confirmDelete(const QString& text, QWidget* parent = nullptr);

    static QString buttonText(MessageButton button);

    // Replaces the real boxes; an empty responder brings them back. Returns the previous one.
    static MessageResponder setResponder(MessageResponder responder);
};

// Installed for its lifetime: records every box and answers from a queue, then with the
// default answer (or, when the box lacks that button, with the box's own default).
class ScriptedResponder {
public:
    explicit ScriptedResponder(MessageButton defaultAnswer = MessageButton::Yes);
    ~ScriptedResponder();
    ScriptedResponder(const ScriptedResponder&) = delete;
    ScriptedResponder& operator=(const ScriptedResponder&) = delete;

    void enqueue(MessageButton answer) { m_answers.append(answer); }
    void setDefaultAnswer(MessageButton answer) { m_defaultAnswer = answer; }

    const QList<MessageRequest>& boxes() const { return m_boxes; }
    // Texts of the recorded boxes, handy in QCOMPARE.
    QStringList texts() const;
    MessageRequest last() const { return m_boxes.isEmpty() ? MessageRequest{} : m_boxes.last(); }
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear() { m_boxes.clear(); }

private:
    MessageButton answer(const MessageRequest& box);

    MessageButton m_defaultAnswer;
    QList<MessageButton> m_answers;
    QList<MessageRequest> m_boxes;
    MessageResponder m_previous;
};

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::MessageButtons)

/*
 * Sends every message box through one shared responder. When one is set, show hands it the request
 * and returns its answer; otherwise showReal builds a QMessageBox with Turkish button texts. The
 * shorthand calls fix caption, icon and buttons and turn the answer into void or bool.
 * ScriptedResponder installs itself on construction and restores the previous responder on
 * destruction, so nested instances unwind like a stack when destroyed in reverse order.
 */
#include "ui/messageservice.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

// Function-local static, so it exists on first use, even before any setResponder call.
MessageResponder& responder()
{
    static MessageResponder r;
    return r;
}

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(MessageButton b)
{
    switch (b) {
    case MessageButton::Ok: return QMessageBox::AcceptRole;
    case MessageButton::Cancel: return QMessageBox::RejectRole;
    case MessageButton::Yes: return QMessageBox::YesRole;
    case MessageButton::No: return QMessageBox::NoRole;
    case MessageButton::NoButton: break;
    }
    return QMessageBox::InvalidRole;
}

// Buttons are added in this order whatever their flag values. ScriptedResponder falls back through
// the same order.
constexpr MessageButton kOrder[] = {MessageButton::Yes, MessageButton::No, MessageButton::Ok,
                                    MessageButton::Cancel};

MessageButton escapeAnswer(MessageButtons buttons)
{
    // Yes|No gives No, Ok|Cancel gives Cancel, and a box with only Yes gives NoButton.
    for (MessageButton b : {MessageButton::Cancel, MessageButton::No, MessageButton::Ok}) {
        if (buttons & b)
            return b;
    }
    return MessageButton::NoButton;
}

MessageButton showReal(const MessageRequest& box, QWidget* parent)
{
    QMessageBox mb(qtIcon(box.icon), box.caption, box.text, QMessageBox::NoButton, parent);
    QList<QPair<QPushButton*, MessageButton>> made;
    for (MessageButton b : kOrder) {
        if (box.buttons & b)
            made.append({mb.addButton(MessageService::buttonText(b), roleOf(b)), b});
    }
    // A request without buttons still gets Ok, so the box can be closed.
    if (made.isEmpty())
        made.append({mb.addButton(MessageService::buttonText(MessageButton::Ok), QMessageBox::AcceptRole),
                     MessageButton::Ok});
    const MessageButton esc = escapeAnswer(box.buttons);
    for (const auto& [button, which] : made) {
        if (which == box.defaultButton)
            mb.setDefaultButton(button);
        if (which == esc)
            mb.setEscapeButton(button);
    }
    mb.exec();
    for (const auto& [button, which] : made) {
        if (mb.clickedButton() == button)
            return which;
    }
    // When the clicked button is none of those added, the escape answer stands in, and it may be
    // NoButton.
    return esc;
}

} // namespace

QString MessageService::buttonText(MessageButton button)
{
    switch (button) {
    case MessageButton::Ok: return QStringLiteral("Tamam");
    case MessageButton::Cancel: return QStringLiteral("İptal");
    case MessageButton::Yes: return QStringLiteral("Evet");
    case MessageButton::No: return QStringLiteral("Hayır");
    case MessageButton::NoButton: break;
    }
    return QString();
}

MessageButton MessageService::show(const MessageRequest& box, QWidget* parent)
{
    // Tested first because calling an empty std::function throws bad_function_call.
    if (responder())
        return responder()(box);
    return showReal(box, parent);
}

MessageButton MessageService::show(const QString& caption, const QString& text, MessageIcon icon,
                                   MessageButtons buttons, QWidget* parent)
{
    return show(MessageRequest{caption, text, icon, buttons, MessageButton::NoButton}, parent);
}

void MessageService::warning(const QString& text, QWidget* parent)
{
    show(QStringLiteral("Uyarı"), text, MessageIcon::Warning, MessageButton::Ok, parent);
}

void MessageService::info(const QString& text, QWidget* parent)
{
    show(QStringLiteral("Bilgi"), text, MessageIcon::Information, MessageButton::Ok, parent);
}

void MessageService::error(const QString& text, QWidget* parent)
{
    // Same caption as warning; only the critical icon differs.
    show(QStringLiteral("Uyarı"), text, MessageIcon::Critical, MessageButton::Ok, parent);
}

void MessageService::plain(const QString& text, QWidget* parent)
{
    show(QCoreApplication::applicationName(), text, MessageIcon::None, MessageButton::Ok, parent);
}

bool MessageService::question(const QString& text, QWidget* parent)
{
    // Yes is the default button, so Enter answers Yes; Escape answers No through escapeAnswer.
    return show({QStringLiteral("Bilgi"), text, MessageIcon::Information,
                 MessageButton::Yes | MessageButton::No, MessageButton::Yes},
                parent)
        == MessageButton::Yes;
}

bool MessageService::confirmSave(const QString& text, QWidget* parent)
{
    return show({QStringLiteral("Onay"), text, MessageIcon::Information,
                 MessageButton::Yes | MessageButton::No, MessageButton::Yes},
                parent)
        == MessageButton::Yes;
}

bool MessageService::confirmDelete(const QString& text, QWidget* parent)
{
    return show({QStringLiteral("Dikkat"), text, MessageIcon::Warning,
                 MessageButton::Yes | MessageButton::No, MessageButton::Yes},
                parent)
        == MessageButton::Yes;
}

MessageResponder MessageService::setResponder(MessageResponder r)
{
    // Taken out first, so the caller gets back the old responder while the new one takes its
    // place.
    MessageResponder previous = std::move(responder());
    responder() = std::move(r);
    return previous;
}

ScriptedResponder::ScriptedResponder(MessageButton defaultAnswer)
    : m_defaultAnswer(defaultAnswer)
{
    // The lambda captures this, so the destructor must uninstall it before the object goes away.
    m_previous = MessageService::setResponder([this](const MessageRequest& box) { return answer(box); });
}

ScriptedResponder::~ScriptedResponder()
{
    MessageService::setResponder(std::move(m_previous));
}

QStringList ScriptedResponder::texts() const
{
    QStringList out;
    for (const MessageRequest& b : m_boxes)
        out << b.text;
    return out;
}

MessageButton ScriptedResponder::answer(const MessageRequest& box)
{
    m_boxes.append(box);
    // Queued answers come first, whatever buttons the box has.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    // With default Yes, an Ok-only box falls to its own default or, lacking one, to Ok from
    // kOrder.
    if (box.buttons & m_defaultAnswer)
        return m_defaultAnswer;
    if (box.defaultButton != MessageButton::NoButton)
        return box.defaultButton;
    for (MessageButton b : kOrder) {
        if (box.buttons & b)
            return b;
    }
    return MessageButton::Ok;
}

} // namespace ui

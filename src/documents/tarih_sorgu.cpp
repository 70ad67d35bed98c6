/*
 * A small fixed-size dialog that collects a start and an end date and closes with accept when
 * "Sorgula" is pressed, or reject on "Kapat". It never runs a query itself: the caller reads
 * from() and to() after exec(), and setRange can fill both boxes beforehand. Focus moves through
 * the dialog by keyboard: Enter in the first box goes to the second, and Enter, Return or Down in
 * the second goes to "Sorgula" through eventFilter. m_mode is only stored and handed back by
 * mode().
 */
#include "documents/tarih_sorgu.h"

#include "ui/dateedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Tarih_Sorgu::TFrm_Tarih_Sorgu(Mode mode, QWidget* parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("TFrm_Tarih_Sorgu"));
    setWindowTitle(QStringLiteral("Sorgulama"));

    auto* heading = new QLabel(QStringLiteral("Başlangıç ve Bitiş Tarihi Giriniz :"), this);
    heading->setObjectName(QStringLiteral("lb_baslik"));
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);

    m_from = new ui::DateEdit(this);
    m_from->setObjectName(QStringLiteral("ed_baslangic"));
    m_to = new ui::DateEdit(this);
    m_to->setObjectName(QStringLiteral("ed_bitis"));
    // Needed so eventFilter below sees m_to's key presses; m_from is handled through returnPressed
    // instead.
    m_to->installEventFilter(this);
    // Enter on the first date goes on to the second.
    connect(m_from, &QLineEdit::returnPressed, m_to, [this] { m_to->setFocus(); });

    auto* dates = new QGridLayout;
    dates->addWidget(new QLabel(QStringLiteral("Başlangıç Tarihi :"), this), 0, 0);
    dates->addWidget(m_from, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("Bitiş Tarihi         :"), this), 1, 0);
    dates->addWidget(m_to, 1, 1);
    dates->setColumnStretch(1, 1);

    m_sorgula = new QPushButton(QStringLiteral("Sorgula"), this);
    m_sorgula->setObjectName(QStringLiteral("bt_sorgula"));
    // With neither button auto-default, Return in a date box is not turned into a button click by
    // the dialog's default-button handling.
    m_sorgula->setAutoDefault(false);
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("bt_kapat"));
    kapat->setAutoDefault(false);
    connect(m_sorgula, &QPushButton::clicked, this, &TFrm_Tarih_Sorgu::bt_sorgulaClick);
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_sorgula);
    buttons->addWidget(kapat);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(dates);
    layout->addLayout(buttons);
    // At least 340×150, larger where the layout needs it: a size hint of 300×180 gives 340×180.
    // The user cannot resize the dialog.
    setFixedSize(sizeHint().expandedTo(QSize(340, 150)));
}

QDate TFrm_Tarih_Sorgu::from() const { return m_from->date(); }
QDate TFrm_Tarih_Sorgu::to() const { return m_to->date(); }

void TFrm_Tarih_Sorgu::setRange(const QDate& from, const QDate& to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

void TFrm_Tarih_Sorgu::bt_sorgulaClick()
{
    // What is still being typed counts: the date box takes its text when it loses the focus.
    m_sorgula->setFocus();
    accept();
}

bool TFrm_Tarih_Sorgu::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the second date box are looked at; every other event goes on to QDialog
    // unchanged.
    if (watched == m_to && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            // Taking the focus off m_to makes it commit its text, as in bt_sorgulaClick. Returning
            // true keeps the box itself from handling the key.
            m_sorgula->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

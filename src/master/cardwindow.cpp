/*
 * Implements the shared modal card over one row of a data-module dataset. prepare puts the dataset
 * on the row for a mode before the card is built. The subclass then binds its editors through
 * m_binder and calls finishSetup, which loads the row into them. Kaydet stores, posts, re-reads,
 * asks checkBeforeCommit, commits retaining and re-reads again before afterCommit. İptal cancels
 * and rolls back retaining, and Yeni posts the current row and appends another in the same
 * transaction. View sets the dataset read-only, leave or the destructor clears that again, and
 * closeEvent refuses every close that does not go through leave.
 */
#include "master/cardwindow.h"

#include "data/dataset.h"
#include "data/dberror.h"
#include "data/transaction.h"
#include "ui/connectguarded.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace master {

QVariant CardWindow::prepare(data::DataSet* ds, CardMode mode, const QVariant& id, const QStringList& keepPending)
{
    const QString keyField = ds->keyField();
    // Cleared first, so a dataset left read-only by an earlier View card can take the insert or
    // the edit.
    ds->setReadOnly(false);
    switch (mode) {
    case CardMode::New: {
        // The select names one row by key: opened on none, it reads nothing before the insert.
        ds->setParam(QStringLiteral("ID"), QVariant());
        ds->open();
        // Append then post writes the empty row at once, so the key read at the end belongs to a
        // written row.
        ds->append();
        ds->post();
        break;
    }
    case CardMode::Edit:
    case CardMode::View:
        ds->setParam(QStringLiteral("ID"), id);
        ds->open();
        ds->setReadOnly(mode == CardMode::View);
        // Edit and View return here and keep the ID they were given; an id with no row returns
        // NULL and leaves the dataset open and empty.
        return ds->isEmpty() ? QVariant() : ds->value(keyField);
    case CardMode::Copy: {
        ds->setParam(QStringLiteral("ID"), id);
        ds->open();
        if (ds->isEmpty())
            return QVariant();
        // The values are copied out before append, because append moves the dataset off the source
        // row.
        QList<QPair<QString, QVariant>> values;
        for (const QString& f : ds->fieldNames())
            values.append({f, ds->value(f)});
        ds->append();
        QList<QPair<QString, QVariant>> pending;
        for (const auto& [field, value] : std::as_const(values)) {
            // The key is skipped so the copy gets its own, and NULL values are not written at all.
            // Names match without regard to case, so "barkod" matches "BARKOD".
            if (field.compare(keyField, Qt::CaseInsensitive) == 0 || value.isNull())
                continue;
            // Pending columns stay out of the first post and are set after edit(), so they remain
            // an unposted change until the card stores the row.
            if (keepPending.contains(field, Qt::CaseInsensitive))
                pending.append({field, value});
            else
                ds->setValue(field, value);
        }
        ds->post();
        ds->edit();
        for (const auto& [field, value] : std::as_const(pending))
            ds->setValue(field, value);
        break;
    }
    }
    // New and Copy point the ID parameter at the written row, so later refreshes read the new row
    // and not the source id.
    const QVariant key = ds->value(keyField);
    ds->setParam(QStringLiteral("ID"), key);
    return key;
}

CardWindow::CardWindow(data::DataSet* ds, CardMode mode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ds(ds)
    , m_mode(mode)
{
    setModal(true);
    ui::EnterAsTab::install(this);
}

CardWindow::~CardWindow()
{
    // A card destroyed without going through leave still hands the shared dataset back writable.
    if (m_ds && isViewOnly())
        m_ds->setReadOnly(false);
}

void CardWindow::addNotesTab(QTabWidget* tabs)
{
    auto* notlar = new QPlainTextEdit(tabs);
    notlar->setObjectName(QStringLiteral("me_notlar"));
    m_binder.bind(notlar, QStringLiteral("NOTLAR"));
    tabs->addTab(notlar, QStringLiteral("Notlar"));
}

void CardWindow::finishSetup(QTabWidget* tabs, QWidget* firstField)
{
    auto* kaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    kaydet->setObjectName(QStringLiteral("bt_kaydet"));
    auto* iptal = new QPushButton(QStringLiteral("İptal"), this);
    iptal->setObjectName(QStringLiteral("bt_iptal"));
    auto* yeni = new QPushButton(QStringLiteral("Yeni"), this);
    yeni->setObjectName(QStringLiteral("bt_yeni"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(yeni);
    buttons->addStretch();
    buttons->addWidget(kaydet);
    buttons->addWidget(iptal);
    auto* main = new QVBoxLayout(this);
    main->addWidget(tabs);
    main->addLayout(buttons);

    m_tabs = tabs;
    m_firstField = firstField;
    // No button becomes the default, so Enter in an editor never presses one.
    for (QPushButton* b : {kaydet, iptal, yeni})
        b->setAutoDefault(false);
    ui::connectGuarded(kaydet, &QPushButton::clicked, this, &CardWindow::bt_kaydetClick);
    ui::connectGuarded(iptal, &QPushButton::clicked, this, &CardWindow::bt_iptalClick);
    ui::connectGuarded(yeni, &QPushButton::clicked, this, &CardWindow::bt_yeniClick);
    // In View only İptal stays enabled, which makes it the one way out.
    kaydet->setEnabled(!isViewOnly());
    yeni->setEnabled(!isViewOnly());
    m_binder.setReadOnly(isViewOnly());
    m_binder.load(m_ds);
    if (m_tabs)
        m_tabs->setCurrentIndex(0);
    if (m_firstField)
        m_firstField->setFocus(Qt::OtherFocusReason);
}

bool CardWindow::storeRow()
{
    // Nothing to store in View, with no dataset or with no current row counts as success.
    if (isViewOnly() || !m_ds || m_ds->currentRow() < 0)
        return true;
    m_binder.store(m_ds);
    return ui::guarded(
        this,
        [this] {
            if (!m_ds->isEditing())
                m_ds->edit();
            m_ds->post();
        },
        [this](const data::DbError& e) { return explainPostError(e); });
}

void CardWindow::reread()
{
    if (!m_ds || !m_ds->isOpen())
        return;
    const QVariant key = m_ds->value(m_ds->keyField());
    // With a null key the ID parameter is left as it was before the refresh.
    if (!key.isNull())
        m_ds->setParam(QStringLiteral("ID"), key);
    m_ds->refresh();
    m_binder.load(m_ds);
}

void CardWindow::bt_kaydetClick()
{
    if (isViewOnly())
        return;
    bool saved = false;
    ui::guarded(this, [&] {
        if (!storeRow())
            return;
        // The first reread shows the row as the database stored it before checkBeforeCommit judges
        // it.
        reread();
        if (!checkBeforeCommit())
            return;
        // A retaining commit keeps the transaction going, so other datasets on it stay open.
        m_ds->transaction()->commitRetaining();
        reread();
        // The key is taken after the second reread and before afterCommit, which may move the
        // shared dataset.
        m_savedKey = m_ds->value(m_ds->keyField());
        afterCommit();
        saved = true;
    });
    // A refusal or error leaves the card open, with the row still pending in the transaction.
    if (saved)
        leave(QDialog::Accepted);
}

void CardWindow::bt_iptalClick()
{
    // The card closes only when ui::guarded returns true for dropChanges.
    if (ui::guarded(this, [this] { dropChanges(); }))
        leave(QDialog::Rejected);
}

void CardWindow::dropChanges()
{
    if (m_ds && m_ds->isOpen()) {
        m_ds->cancel();
        // A view-only card changed nothing; rolling back would only throw away what other
        // windows keep pending in the same transaction.
        if (!isViewOnly()) {
            m_ds->transaction()->rollbackRetaining();
            // The refresh re-reads the row as the rollback left it.
            m_ds->refresh();
        }
    }
}

void CardWindow::bt_yeniClick()
{
    if (isViewOnly())
        return;
    if (m_tabs)
        m_tabs->setCurrentIndex(0);
    bool started = false;
    ui::guarded(this, [&] {
        if (!storeRow())
            return;
        reread();
        // As with prepare's New, the new row is posted at once and the ID parameter follows it.
        m_ds->append();
        m_ds->post();
        m_ds->setParam(QStringLiteral("ID"), m_ds->value(m_ds->keyField()));
        m_binder.load(m_ds);
        started = true;
    });
    if (started && m_firstField)
        m_firstField->setFocus(Qt::OtherFocusReason);
}

void CardWindow::leave(int result)
{
    // Set before done(), so from here on closeEvent lets a close through instead of ignoring it.
    m_leaving = true;
    if (m_ds && isViewOnly())
        m_ds->setReadOnly(false);
    done(result);
}

void CardWindow::reject()
{
    // No close box and no Escape: the card is left through "Kaydet" or "İptal".
}

void CardWindow::closeEvent(QCloseEvent* event)
{
    // Without leave, a close request from the window system is ignored.
    if (!m_leaving)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace master

/*
 * The modal editor for the product and account group trees shows the data module's Tbl_Stok_Grup
 * or Tbl_Cari_Grup in a TreeList by PR_ID, PR_PARENT and PR_NAME. Adding and deleting post to the
 * dataset at once, but only Kaydet commits the transaction and announces the table through
 * GroupTrees::saved, which the openGroups datasets listen for; İptal cancels and rolls back. The
 * dialog can be left only through these two buttons, since reject and close are blocked until
 * leave() sets m_leaving. The dataset is closed on leaving only when this dialog opened it.
 */
#include "master/grup.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/query.h"
#include "data/transaction.h"
#include "store/datamodule.h"
#include "ui/connectguarded.h"
#include "ui/messageservice.h"
#include "ui/treelist.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

master::GroupTrees* master::GroupTrees::instance()
{
    // A function-local static, so the whole program shares one GroupTrees.
    static GroupTrees trees;
    return &trees;
}

int TFrm_Stok_Grup::open(QWidget* parent)
{
    // exec returns the result passed to leave(): Accepted from Kaydet, Rejected from İptal.
    TFrm_Stok_Grup w(parent);
    return w.exec();
}

int TFrm_Cari_Grup::open(QWidget* parent)
{
    TFrm_Cari_Grup w(parent);
    return w.exec();
}

TFrm_Grup::TFrm_Grup(Kind kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_kind(kind)
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    const bool stok = kind == Kind::Stok;
    setObjectName(stok ? QStringLiteral("TFrm_Stok_Grup") : QStringLiteral("TFrm_Cari_Grup"));
    setWindowTitle(stok ? QStringLiteral("Ürün Grupları - İşlemler") : QStringLiteral("Cari Grup - İşlemler"));
    setModal(true);

    m_ds = stok ? dm->Tbl_Stok_Grup : dm->Tbl_Cari_Grup;
    // m_opened records that this dialog opened the dataset, so it closes it again and leaves a
    // dataset that was already open as it found it.
    if (!m_ds->isOpen()) {
        m_ds->open();
        m_opened = true;
    }
    m_model = new data::DataSetModel(m_ds, this);
    m_tree = new ui::TreeList(this);
    m_tree->setObjectName(QStringLiteral("tl_grup"));
    m_tree->setSourceModel(m_model, QStringLiteral("PR_ID"), QStringLiteral("PR_PARENT"), QStringLiteral("PR_NAME"));
    m_tree->setCaption(stok ? QStringLiteral("Ürün Grupları") : QStringLiteral("Cari Grupları"));

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pm_grup"));
    QAction* ekle = menu->addAction(QStringLiteral("Grup Ekle"));
    ui::connectGuarded(ekle, &QAction::triggered, this, &TFrm_Grup::Grup_EkleClick);
    ekle->setObjectName(QStringLiteral("Grup_Ekle"));
    QAction* sil = menu->addAction(QStringLiteral("Grup Sil"));
    ui::connectGuarded(sil, &QAction::triggered, this, &TFrm_Grup::Grup_SilClick);
    sil->setObjectName(QStringLiteral("Grup_Sil"));
    auto* islemler = new QToolButton(this);
    islemler->setObjectName(QStringLiteral("bt_islemler"));
    islemler->setText(stok ? QStringLiteral("Grup İşlemler") : QStringLiteral("İşlemler"));
    islemler->setPopupMode(QToolButton::InstantPopup);
    islemler->setToolButtonStyle(Qt::ToolButtonTextOnly);
    islemler->setMenu(menu);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The same menu opens on a right click, its position mapped from viewport coordinates.
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& pos) { menu->exec(m_tree->viewport()->mapToGlobal(pos)); });

    auto* kaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    kaydet->setObjectName(QStringLiteral("bt_kaydet"));
    auto* iptal = new QPushButton(QStringLiteral("İptal"), this);
    iptal->setObjectName(QStringLiteral("bt_iptal"));
    // With auto-default off, Enter, for example when it ends a name edit in the tree, does not
    // press Kaydet or İptal.
    for (QPushButton* b : {kaydet, iptal})
        b->setAutoDefault(false);
    ui::connectGuarded(kaydet, &QPushButton::clicked, this, &TFrm_Grup::bt_kaydetClick);
    ui::connectGuarded(iptal, &QPushButton::clicked, this, &TFrm_Grup::bt_iptalClick);

    auto* top = new QHBoxLayout;
    top->addWidget(islemler);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(kaydet);
    bottom->addWidget(iptal);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_tree, 1);
    main->addLayout(bottom);
    resize(360, 440);
}

TFrm_Grup::~TFrm_Grup()
{
    // This covers a dialog destroyed without passing through leave().
    if (m_opened && m_ds)
        m_ds->close();
}

void TFrm_Grup::Grup_EkleClick()
{
    // A pending name edit is posted before the new row starts.
    if (m_ds->isEditing())
        m_ds->post();
    // A top-level group: the parent is left out, so the table's default (-1) applies.
    m_ds->append();
    // The new row is posted at once with no name, then its key is read, selected in the tree and
    // opened for editing.
    m_ds->post();
    const QVariant key = m_ds->value(QStringLiteral("PR_ID"));
    m_tree->setCurrentKey(key);
    m_tree->setFocus(Qt::OtherFocusReason);
    m_tree->editCurrent();
}

void TFrm_Grup::Grup_SilClick()
{
    const QVariant key = m_tree->currentKey();
    // With no selected group nothing happens.
    if (key.isNull())
        return;
    const bool stok = m_kind == Kind::Stok;
    data::Database* db = m_ds->database();
    data::Transaction* tr = m_ds->transaction();
    const QString children = stok ? QStringLiteral("select first 1 pr_id from STOK_grup WHERE PR_PARENT=:PARENT")
                                  : QStringLiteral("select first 1 pr_id from cari_grup WHERE PR_PARENT=:PARENT");
    // "select first 1" gives null when no row matches; any child whose PR_PARENT is this key
    // blocks the delete.
    if (!data::Query::scalar(db, tr, children, {{QStringLiteral("PARENT"), key}}).isNull()) {
        ui::MessageService::show(QStringLiteral("Uyarı"), QStringLiteral("Önce Alt grup silinmeli !"), ui::MessageIcon::Information,
                                 ui::MessageButton::Ok, this);
        return;
    }
    const QString users = stok ? QStringLiteral("select first 1 id from STOK WHERE STOK_GRUP_ID=:PR_ID")
                               : QStringLiteral("select first 1 id from CARI WHERE CARI_GRUP_ID=:PR_ID");
    // Next, any STOK or CARI row still pointing at the group blocks it.
    if (!data::Query::scalar(db, tr, users, {{QStringLiteral("PR_ID"), key}}).isNull()) {
        ui::MessageService::info(stok ? QStringLiteral("Bu grup silinemez !") : QStringLiteral("Bu cari grup silinemez !"), this);
        return;
    }
    if (ui::MessageService::show(QStringLiteral("Dikkat"), QStringLiteral("Bu kaydı silmek istiyor musunuz?"),
                                 ui::MessageIcon::Warning, ui::MessageButton::Yes | ui::MessageButton::No, this)
        != ui::MessageButton::Yes)
        return;
    if (m_ds->isEditing())
        m_ds->post();
    // The row is located by key because the dataset's current row need not be the tree's
    // selection. The delete stays in the same transaction that Kaydet commits and İptal rolls
    // back.
    if (m_ds->locate(QStringLiteral("PR_ID"), key))
        m_ds->remove();
}

void TFrm_Grup::bt_kaydetClick()
{
    if (m_ds->isEditing())
        m_ds->post();
    // Commit retaining keeps the transaction open for the datasets that share it; the signal goes
    // out after the commit, so listeners re-read committed rows.
    m_ds->transaction()->commitRetaining();
    m_ds->refresh();
    emit master::GroupTrees::instance()->saved(m_kind == Kind::Stok ? QStringLiteral("stok_grup") : QStringLiteral("cari_grup"));
    leave(QDialog::Accepted);
}

void TFrm_Grup::bt_iptalClick()
{
    // cancel drops an unposted edit, the rollback undoes the posted adds and deletes, and refresh
    // shows the stored tree again.
    m_ds->cancel();
    m_ds->transaction()->rollbackRetaining();
    m_ds->refresh();
    leave(QDialog::Rejected);
}

void TFrm_Grup::leave(int result)
{
    if (m_opened && m_ds)
        m_ds->close();
    // Clearing m_opened keeps the destructor from closing the dataset a second time; m_leaving
    // lets closeEvent pass.
    m_opened = false;
    m_leaving = true;
    done(result);
}

// Escape and the other reject paths do nothing, so the dialog ends only through Kaydet or İptal.
void TFrm_Grup::reject() {}

void TFrm_Grup::closeEvent(QCloseEvent* event)
{
    // Any close request that does not come from leave() is ignored.
    if (!m_leaving)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

/*
 * ReceiptSearch collects the list's conditions with bound values. ReceiptListWindow lays out the
 * heading, filter grid and buttons, plus a read-only grid over its own DataSet on the list
 * transaction. Subclasses add filters through the factory helpers and addFilter, and they supply
 * buildSearch and the three open methods. Sorgula rebuilds the statement and reopens the dataset.
 * After the first search, refreshResult re-reads the rows and keeps the current ID, both when
 * documents of the list's table change and after a delete. Copy, edit and delete first need a
 * selected row and then an empty refusal, which the default always returns.
 */
#include "ledgers/cari_fis_liste_p.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "documents/document.h"
#include "documents/opener.h"
#include "ledgers/cari_fis_kit.h"
#include "master/search.h"
#include "store/datamodule.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/exportgrid.h"
#include "ui/kindchooser.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgers {

void ReceiptSearch::equals(const QString& column, const QVariant& value)
{
    // Unlike data::Conditions::equals an empty text is a value here.
    if (!value.isValid() || value.isNull())
        return;
    // Only the value goes through bind, which gives the placeholder text; the column name is
    // spliced in as written.
    m_conditions.add(QStringLiteral("%1 = %2").arg(column, m_conditions.bind(value)));
}

ReceiptListWindow::ReceiptListWindow(store::DocumentTable table, const QString& objectName, const QString& caption,
                                     const QString& heading, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_table(table)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // The list reads through the shared Tr_List transaction and never writes, so the dataset is
    // made read-only.
    m_ds = new data::DataSet(dm->IBDatabase, dm->Tr_List, this);
    m_ds->setReadOnly(true);
    m_model = new data::DataSetModel(m_ds, this);

    auto* title = new QLabel(heading, this);
    title->setObjectName(QStringLiteral("lb_baslik"));
    QFont f = title->font();
    f.setBold(true);
    // The heading is bold and 4 points larger than the label's default font.
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);

    auto* filterBox = new QWidget(this);
    filterBox->setObjectName(QStringLiteral("pn_filtre"));
    m_filters = new QGridLayout(filterBox);
    m_filters->setContentsMargins(0, 0, 0, 0);

    auto* buttons = new QHBoxLayout;
    // Buttons are appended in call order, which sets their left-to-right order; autoDefault is off
    // on each.
    auto add = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(add("bt_sorgula", QStringLiteral("Sorgula")), &QPushButton::clicked, this, &ReceiptListWindow::bt_sorgulaClick);
    auto* yeni = new QToolButton(this);
    yeni->setObjectName(QStringLiteral("bt_yeni"));
    yeni->setText(QStringLiteral("Yeni"));
    // InstantPopup makes a click on Yeni open the kind menu at once; the button has no action of
    // its own.
    yeni->setPopupMode(QToolButton::InstantPopup);
    yeni->setMinimumWidth(80);
    auto* menu = new QMenu(yeni);
    const QList<ReceiptKind>& kinds = receiptKinds(table);
    for (int i = 0; i < kinds.size(); ++i) {
        // The cash list's first entry has always been spelt so.
        const QString text = table == store::DocumentTable::KasaFis && i == 0 ? QStringLiteral("Carden Tahsilat") : kinds[i].menu;
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(kinds[i].objectName));
        const int tipi = kinds[i].tipi;
        // tipi is captured by value per action, so each entry opens its own kind, not the loop's
        // last.
        connect(a, &QAction::triggered, this, [this, tipi] { openNew(tipi); });
    }
    yeni->setMenu(menu);
    buttons->addWidget(yeni);
    connect(add("bt_kopyala", QStringLiteral("Kopyala")), &QPushButton::clicked, this, &ReceiptListWindow::bt_kopyalaClick);
    connect(add("bt_duzenle", QStringLiteral("Düzenle")), &QPushButton::clicked, this, &ReceiptListWindow::bt_duzenleClick);
    connect(add("bt_incele", QStringLiteral("İncele")), &QPushButton::clicked, this, &ReceiptListWindow::bt_inceleClick);
    connect(add("bt_sil", QStringLiteral("Sil")), &QPushButton::clicked, this, &ReceiptListWindow::bt_silClick);
    // The stretch pushes the export and KAPAT buttons to the right end.
    buttons->addStretch();
    connect(add("bt_excele_aktar", QStringLiteral("Excel'e Aktar >>")), &QPushButton::clicked, this,
            &ReceiptListWindow::bt_excele_aktarClick);
    connect(add("bt_kapat", QStringLiteral("KAPAT")), &QPushButton::clicked, this, &QWidget::close);

    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setReadOnly(true);

    auto* main = new QVBoxLayout(this);
    main->addWidget(title);
    main->addWidget(filterBox);
    main->addLayout(buttons);
    // The grid, with stretch factor 1, takes all the height left over.
    main->addWidget(m_grid, 1);

    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
    // Only changes to this list's own table cause a re-read; notices about other tables are
    // ignored.
    documents::onDocumentsChanged(this, [this](store::DocumentTable t) {
        if (t == m_table)
            ui::guarded(this, [&] { refreshResult(); });
    });
}

ReceiptListWindow::~ReceiptListWindow()
{
    // The result dataset is closed explicitly when the window is destroyed.
    m_ds->close();
}

QLineEdit* ReceiptListWindow::lineEdit(const char* name, int maxLength)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

// The two editors are returned through f and t so the subclass keeps them for buildSearch. The
// container is returned for addFilter.
QWidget* ReceiptListWindow::dateRange(const char* from, const char* to, ui::DateEdit** f, ui::DateEdit** t)
{
    auto* box = new QWidget(this);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    *f = new ui::DateEdit(box);
    (*f)->setObjectName(QLatin1String(from));
    (*f)->setFixedWidth(120);
    *t = new ui::DateEdit(box);
    (*t)->setObjectName(QLatin1String(to));
    (*t)->setFixedWidth(120);
    l->addWidget(*f);
    l->addWidget(new QLabel(QStringLiteral("-"), box));
    l->addWidget(*t);
    l->addStretch();
    return box;
}

QComboBox* ReceiptListWindow::choice(const char* name, const QList<QPair<QVariant, QString>>& items)
{
    // The first item added becomes current, so the first entry of items is the filter's starting
    // choice.
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    for (const auto& it : items)
        c->addItem(it.second, it.first);
    return c;
}

ui::KindChooser* ReceiptListWindow::kindList(const char* name)
{
    ui::KindChooser::Kinds kinds;
    // This reads m_table, which the constructor sets first, so subclasses can call kindList from
    // their own constructor.
    for (const ReceiptKind& k : receiptKinds(m_table))
        kinds.append({k.tipi, k.menu});
    auto* chooser = new ui::KindChooser(kinds, this);
    chooser->setObjectName(QLatin1String(name));
    chooser->setMinimumWidth(170);
    return chooser;
}

ui::LookupCombo* ReceiptListWindow::lookup(const char* name, const QString& sql, const QString& nameField)
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // Each lookup has its own read-only dataset, opened once here. Its choices are the rows
    // present when the window was built.
    auto* ds = new data::DataSet(dm->IBDatabase, dm->Tr_List, this);
    ds->setSelectSql(sql);
    ds->setReadOnly(true);
    ui::guarded(this, [&] { ds->open(); });
    auto* box = new ui::LookupCombo(this);
    box->setObjectName(QLatin1String(name));
    box->setLookupModel(new data::DataSetModel(ds, box), QStringLiteral("ID"), nameField);
    box->setClearable(true);
    return box;
}

void ReceiptListWindow::addFilter(int row, int column, const QString& label, QWidget* editor)
{
    auto* l = new QLabel(label, this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // For example, row 1 of logical column 1 puts the label at grid (1, 2) and the editor at grid
    // (1, 3).
    m_filters->addWidget(l, row, column * 2);
    m_filters->addWidget(editor, row, column * 2 + 1);
}

void ReceiptListWindow::bt_sorgulaClick()
{
    ReceiptSearch s;
    QString select;
    buildSearch(s, select);
    ui::guarded(this, [&] {
        // The dataset is closed before its SQL is replaced, and every parameter the search
        // collected is bound before the open.
        m_ds->close();
        m_ds->setSelectSql(s.sql(select, QStringLiteral(" order by id")));
        for (auto it = s.params().cbegin(); it != s.params().cend(); ++it)
            m_ds->setParam(it.key(), it.value());
        m_ds->open();
        // This is set only after open succeeds, so a failed first search still counts as none for
        // refreshResult and haveRow.
        m_searched = true;
        // After each search, the first row is selected when there are any rows.
        if (m_grid->rowCount() > 0)
            m_grid->setCurrentRow(0);
    });
}

void ReceiptListWindow::refreshResult()
{
    if (!m_searched || !m_ds->isOpen())
        return;
    // The current ID is taken before refresh so the same receipt can be selected again. If it is
    // gone, for example after a delete, locate fails and the grid keeps whatever row it has.
    const QVariant id = currentValue(QStringLiteral("ID"));
    m_ds->refresh();
    if (!id.isNull() && m_ds->locate(QStringLiteral("ID"), id))
        m_grid->setCurrentRow(m_grid->rowOfSource(m_ds->currentRow()));
}

QVariant ReceiptListWindow::currentValue(const QString& field) const
{
    const int row = m_grid->currentSourceRow();
    // With no current row (-1) or a closed dataset, the result is an invalid QVariant.
    return row < 0 || !m_ds->isOpen() ? QVariant() : m_ds->value(row, field);
}

bool ReceiptListWindow::haveRow(const QString& emptyMessage)
{
    // Any of three cases shows the message: no search yet, an empty result, or a current row
    // without an ID.
    if (!m_searched || m_ds->isEmpty() || currentValue(QStringLiteral("ID")).isNull()) {
        ui::MessageService::info(emptyMessage, this);
        return false;
    }
    return true;
}

// By default no row is refused.
QString ReceiptListWindow::refusal(const QString&) const { return {}; }

void ReceiptListWindow::bt_kopyalaClick()
{
    if (!haveRow(QStringLiteral("Kayıt bulunamadı !")))
        return;
    // The action word is passed so that an override can name it in its message.
    const QString no = refusal(QStringLiteral("Kopyalama"));
    if (!no.isEmpty()) {
        ui::MessageService::info(no, this);
        return;
    }
    openCopy(currentValue(QStringLiteral("ID")));
}

void ReceiptListWindow::bt_duzenleClick()
{
    if (!haveRow(QStringLiteral("Kayıt bulunamadı !")))
        return;
    const QString no = refusal(QStringLiteral("Düzenleme"));
    if (!no.isEmpty()) {
        ui::MessageService::info(no, this);
        return;
    }
    openExisting(currentValue(QStringLiteral("ID")), int(documents::OpenMode::Edit));
}

void ReceiptListWindow::bt_inceleClick()
{
    if (!haveRow(QStringLiteral("Kayıt bulunamadı !")))
        return;
    // Viewing is not subject to refusal, only to having a row.
    openExisting(currentValue(QStringLiteral("ID")), int(documents::OpenMode::View));
}

void ReceiptListWindow::bt_silClick()
{
    if (!haveRow(QStringLiteral("Silinecek kayıt bulunumadı !")))
        return;
    const QString no = refusal(QStringLiteral("Silme"));
    if (!no.isEmpty()) {
        ui::MessageService::info(no, this);
        return;
    }
    if (!ui::MessageService::confirmDelete(QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"), this))
        return;
    // The ID is read before the lambda runs, while the confirmed row is still current.
    const QVariant id = currentValue(QStringLiteral("ID"));
    // Through the document core, in a transaction that commits the delete and nothing else.
    ui::guarded(this, [&] {
        // The document lives only inside the lambda. When open finds no receipt, nothing is
        // removed, but the list is still re-read.
        documents::Document doc(TFrm_DataModule::instance(), m_table);
        if (doc.open(id, documents::OpenMode::Edit))
            doc.remove();
        refreshResult();
    });
}

void ReceiptListWindow::bt_excele_aktarClick()
{
    // The export covers the grid as it is currently shown.
    ui::exportGrid(m_grid, this);
}

} // namespace ledgers

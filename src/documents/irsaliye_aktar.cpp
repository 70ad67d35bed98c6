// The invoice editor's dispatch-note tabs.
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "documents/fatura.h"
#include "documents/irsaliye.h"
#include "documents/opener.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/datagrid.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace documents {

namespace {

// Titles of the two tabs that addDispatchTabs appends to the invoice editor.
const QString kOpenTab = QStringLiteral("Faturalandırılacak İrsaliyeler");
const QString kLinkedTab = QStringLiteral("Bağlı İrsaliyeler");

// Both tabs use these columns. CARI_UNVANI comes from the tab's select, not from a table column.
QList<ui::GridColumn> noteColumns()
{
    return {ui::GridColumn(QStringLiteral("FATURA_IRSALIYE"), QStringLiteral("İ/F")).withWidth(40),
            ui::GridColumn(QStringLiteral("EVRAK_NO"), QStringLiteral("İrsaliye No")).withWidth(120),
            ui::GridColumn(QStringLiteral("TARIH"), QStringLiteral("Düzenleme Tarihi"), ui::ColumnFormat::Date).withWidth(120),
            ui::GridColumn(QStringLiteral("SAAT"), QStringLiteral("Düzenleme Saati"), ui::ColumnFormat::Time).withWidth(110),
            ui::GridColumn(QStringLiteral("CARI_UNVANI"), QStringLiteral("Cari Adı/Ünvanı"))};
}

// autoDefault is off, so focusing one of these buttons never makes it the dialog's default button,
// and Enter does not press it.
QPushButton* tabButton(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// One tab: a grid of dispatch notes read in the invoice's own transaction, so the notes it has
// just taken show where they belong before anything is saved.
class NotesTab : public QWidget {
public:
    // The dataset is only prepared here. Nothing is read until requery opens it.
    NotesTab(TFrm_Fatura* editor, bool open) : QWidget(editor->tabs()), m_editor(editor), m_open(open)
    {
        Document* doc = editor->document();
        TFrm_DataModule* dm = doc->dataModule();
        // The tab owns the dataset, and it is read-only, so the grid cannot write notes back.
        m_notes = new data::DataSet(dm->IBDatabase, doc->transaction(), this);
        m_notes->setReadOnly(true);
        // The note's own name when one was typed, else the account's.
        const QString select = QStringLiteral("select irsaliye.*, coalesce(nullif(trim(irsaliye.unvani), ''), cari.unvani) as cari_unvani "
                                              "from irsaliye left join cari on cari.id = irsaliye.cari_id ");
        // The open tab needs parameters P1, P2 and P3, and the linked tab needs F. requery must
        // bind exactly these names.
        m_notes->setSelectSql(select + (open ? QStringLiteral("where irsaliye.cari_id = :P1 and irsaliye.fatura_irsaliye = :P3 "
                                                              "and irsaliye.tipi = :P2 order by irsaliye.id")
                                             : QStringLiteral("where irsaliye.fatura_id = :F order by irsaliye.id")));
        m_grid = new ui::DataGrid(this);
        m_grid->setObjectName(QLatin1String(open ? "grd_irsaliye_aktar" : "grd_bagli_irsaliye"));
        m_grid->setModel(new data::DataSetModel(m_notes, this));
        m_grid->setColumns(noteColumns());
        m_grid->setReadOnly(true);
        m_grid->setStretchField(QStringLiteral("CARI_UNVANI"));
        m_grid->addSummary(QStringLiteral("EVRAK_NO"), ui::DataGrid::SummaryKind::Count, QStringLiteral("Kayıt: ,0"));

        auto* buttons = new QHBoxLayout;
        if (open) {
            auto* one = tabButton(QStringLiteral("<< Seçili İrsaliyeyi Aktar"), "bt_irsaliye_aktar_secili", this);
            auto* all = tabButton(QStringLiteral("<< Tümünü Aktar"), "bt_irsaliye_aktar_tumu", this);
            buttons->addWidget(one);
            buttons->addWidget(all);
            // In a view-only document the transfer buttons are disabled; "İrsaliye İncele" stays
            // enabled in both modes.
            const bool editable = !doc->isViewOnly();
            one->setEnabled(editable);
            all->setEnabled(editable);
            connect(one, &QPushButton::clicked, this, [this] { transfer(false); });
            connect(all, &QPushButton::clicked, this, [this] { transfer(true); });
        }
        auto* look = tabButton(QStringLiteral("İrsaliye İncele"), open ? "bt_irsaliye_incele" : "bt_bagli_irsaliye_incele", this);
        buttons->addWidget(look);
        buttons->addStretch();
        connect(look, &QPushButton::clicked, this, [this] {
            const int row = m_grid->currentSourceRow();
            // A negative row means the grid has no current row, so nothing is opened.
            if (row < 0)
                return;
            // The note always opens read-only, with the invoice editor as its owner.
            openDocument({store::DocumentTable::Irsaliye, m_notes->value(row, QStringLiteral("ID")), OpenMode::View, m_editor});
        });
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(m_grid, 1);
    }

    // Reloads the list using parameters taken from the current invoice header. It does nothing
    // while the document is not open.
    void requery()
    {
        Document* doc = m_editor->document();
        if (!doc->isOpen())
            return;
        // Clears any grid filter so that no reloaded row is hidden from the user.
        m_grid->clearFilter();
        ui::guarded(m_editor, [&] {
            if (m_open) {
                const int tipi = doc->tipi();
                // For example, an invoice of kind 71 lists open notes of kind 51.
                const bool quick = tipi == codes::Tipi::HizliSatis || tipi == codes::Tipi::HizliSatisIade;
                // The dispatch kind of an invoice kind is 20 less; quick sales take none.
                m_notes->setParam(QStringLiteral("P1"), doc->headerValue(QStringLiteral("CARI_ID")));
                // For a quick sale, P2 is null. In SQL, "tipi = null" is never true, so the open
                // tab shows no notes.
                m_notes->setParam(QStringLiteral("P2"), quick ? QVariant() : QVariant(tipi - 20));
                // "I" keeps only notes still waiting for an invoice; notes already taken by one
                // drop out.
                m_notes->setParam(QStringLiteral("P3"), QStringLiteral("I"));
            } else {
                m_notes->setParam(QStringLiteral("F"), doc->id());
            }
            m_notes->open();
        });
    }

private:
    // Collects note ids: every row for "Tümünü Aktar", or only the current row otherwise.
    void transfer(bool all)
    {
        QList<QVariant> ids;
        if (all) {
            for (int r = 0; r < m_notes->rowCount(); ++r)
                ids << m_notes->value(r, QStringLiteral("ID"));
        } else if (m_grid->currentSourceRow() >= 0) {
            ids << m_notes->value(m_grid->currentSourceRow(), QStringLiteral("ID"));
        }
        // An empty list, or no current row, stops here with a message and no database work.
        if (ids.isEmpty()) {
            ui::MessageService::info(QStringLiteral("Kayıt bulunumadı !"), m_editor);
            return;
        }
        // ok holds guarded's result for the transfer. The account lock and the tab switch below
        // depend on it.
        const bool ok = ui::guarded(m_editor, [&] { m_editor->document()->transferDispatchNotes(ids); });
        // Whatever happened, the lists show what the database now says.
        requery();
        // Reloading the partner tab as well makes a transferred note leave the open list and
        // appear in the linked list.
        if (m_partner)
            m_partner->requery();
        if (!ok)
            return;
        // Only after a successful transfer is the account lock applied and the editor's first tab
        // brought forward.
        m_editor->applyAccountLock(true);
        m_editor->tabs()->setCurrentIndex(0);
    }

public:
    // addDispatchTabs links the two tabs to each other, so each tab can reload the other one.
    void setPartner(NotesTab* partner) { m_partner = partner; }

private:
    TFrm_Fatura* m_editor;
    // Stays null until setPartner is called; transfer checks for this before using it.
    NotesTab* m_partner = nullptr;
    bool m_open;
    data::DataSet* m_notes;
    ui::DataGrid* m_grid;
};

} // namespace

// Appends both tabs after the editor's existing tabs. Neither tab loads its list until it is shown
// or the invoice lines change.
void addDispatchTabs(TFrm_Fatura* editor)
{
    auto* open = new NotesTab(editor, true);
    auto* linked = new NotesTab(editor, false);
    open->setPartner(linked);
    linked->setPartner(open);
    open->setObjectName(QStringLiteral("ts_irsaliye_aktar"));
    linked->setObjectName(QStringLiteral("ts_bagli_irsaliye"));
    QTabWidget* tabs = editor->tabs();
    tabs->addTab(open, kOpenTab);
    tabs->addTab(linked, kLinkedTab);
    // Only the tab being switched to is reloaded. The connection is tied to the open tab, so it is
    // removed when that tab is destroyed.
    QObject::connect(tabs, &QTabWidget::currentChanged, open, [tabs, open, linked](int index) {
        if (tabs->widget(index) == open)
            open->requery();
        else if (tabs->widget(index) == linked)
            linked->requery();
    });
    // A released note (invoice line deleted) shows up again.
    QObject::connect(editor->document(), &Document::linesChanged, linked, [open, linked] {
        // Hidden tabs are skipped here; they reload when their tab is next selected.
        if (open->isVisible())
            open->requery();
        if (linked->isVisible())
            linked->requery();
    });
}

} // namespace documents

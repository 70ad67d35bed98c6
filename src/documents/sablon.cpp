/*
 * Lists the template rows of one document type from the shared Tbl_Sablon dataset, shows the
 * chosen row's file path under the grid, and prints or designs the current document with that
 * template. Adding, changing and copying rows go through the modal TFrm_Sablon_Kayit. It writes
 * into the same dataset, commits through Tr_Edit1 and hands back the written key, so reload can
 * put the cursor on that row. The dataset is opened in the constructor and closed in done(). The
 * grid's column layout is read from and written to one settings file unless Shift is held.
 */
#include "documents/sablon.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/rowedit.h"
#include "data/transaction.h"
#include "store/datamodule.h"
#include "store/settings.h"
#include "ui/datagrid.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/filedialogs.h"
#include "ui/lookup.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Shift held while the window opens or closes leaves the saved column layout alone.
bool shiftHeld()
{
    // queryKeyboardModifiers asks the window system for the current state, so it works while no
    // key event is being handled, as in a constructor or in done().
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

// Keys 0 to 4 are shared by the grid's lookup column and the editor's combo box. The
// function-local static is built on first use and then reused.
const QList<QPair<QVariant, QString>>& sorguGruplari()
{
    static const QList<QPair<QVariant, QString>> items{{0, QStringLiteral("Standart")},
                                                       {1, QStringLiteral("Ürün Grubu")},
                                                       {2, QStringLiteral("Para Birimi")},
                                                       {3, QStringLiteral("Marka")},
                                                       {4, QStringLiteral("Model")}};
    return items;
}

// With autoDefault off, a focused button does not become the dialog's default, so Enter does not
// press it.
QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// One file for every place value, so invoice and dispatch-note lists share a single saved column
// layout.
QString TFrm_Sablon::layoutFile()
{
    return store::settingsDir() + QStringLiteral("/Yazdir");
}

// The order of steps matters: columns first, then the saved layout, then the query, then the first
// row and the label. haveRow checks isOpen, so if the open inside ui::guarded fails, the dialog
// falls back to the default template.
TFrm_Sablon::TFrm_Sablon(int place, const QVariant& documentId, const documents::PrintAction& action, QWidget* parent)
    : QDialog(parent)
    , m_place(place)
    , m_documentId(documentId)
    , m_action(action)
{
    setObjectName(QStringLiteral("TFrm_Sablon"));
    setWindowTitle(QStringLiteral("Yazdır"));
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // The dataset belongs to the data module, not to this dialog, which is why done() closes it.
    data::DataSet* ds = dm->Tbl_Sablon;
    m_model = new data::DataSetModel(ds, this);
    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid_sablon"));
    m_grid->setModel(m_model);
    m_grid->setReadOnly(true);
    m_grid->setColumns({
        ui::GridColumn("ACIKLAMA", QStringLiteral("Şablon Adı")).withWidth(300),
        ui::GridColumn("SORGU_GRUP", QStringLiteral("Sorgu Grup")).withLookup(new ui::Lookup(sorguGruplari(), this)).hidden(),
    });
    m_grid->setStretchField(QStringLiteral("ACIKLAMA"));
    m_path = new QLabel(this);
    m_path->setObjectName(QStringLiteral("lb_dosya_yolu"));
    m_path->setWordWrap(true);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QVBoxLayout;
    QPushButton* yazdir = button("bt_yazdir", QStringLiteral("Yazdır"), this);
    yazdir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QPushButton* tasarla = button("bt_tasarla", QStringLiteral("Çıktı \nTasarla"), this);
    QPushButton* ekle = button("bt_ekle", QStringLiteral("Şablon Ekle"), this);
    QPushButton* duzenle = button("bt_duzenle", QStringLiteral("Düzenle"), this);
    QPushButton* kopyala = button("bt_kopyala", QStringLiteral("Kopyala"), this);
    QPushButton* sil = button("bt_sil", QStringLiteral("Şablon Sil"), this);
    QPushButton* kapat = button("bt_kapat", QStringLiteral("Kapat"), this);
    for (QPushButton* b : {yazdir, tasarla, ekle, duzenle, kopyala, sil}) {
        b->setMinimumHeight(36);
        buttons->addWidget(b);
    }
    // The design caption has two lines, so its height is two line spacings plus 16 pixels of
    // padding, replacing the 36 set in the loop. For example, a 15-pixel line spacing gives 46.
    tasarla->setMinimumHeight(tasarla->fontMetrics().lineSpacing() * 2 + 16);
    buttons->addStretch();
    buttons->addWidget(kapat);
    connect(yazdir, &QPushButton::clicked, this, &TFrm_Sablon::bt_yazdirClick);
    connect(tasarla, &QPushButton::clicked, this, &TFrm_Sablon::bt_tasarlaClick);
    connect(ekle, &QPushButton::clicked, this, &TFrm_Sablon::bt_ekleClick);
    connect(duzenle, &QPushButton::clicked, this, &TFrm_Sablon::bt_duzenleClick);
    connect(kopyala, &QPushButton::clicked, this, &TFrm_Sablon::bt_kopyalaClick);
    connect(sil, &QPushButton::clicked, this, &TFrm_Sablon::bt_silClick);
    // reject ends in done(), so closing with this button also saves the layout and closes the
    // dataset.
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the list and a double click print.
    connect(m_grid, &ui::DataGrid::rowActivated, this, &TFrm_Sablon::bt_yazdirClick);
    // Keeps the path label in step with every row change the grid reports.
    connect(m_grid, &ui::DataGrid::currentRowChanged, this, &TFrm_Sablon::showPath);

    auto* left = new QVBoxLayout;
    left->addWidget(m_grid, 1);
    left->addWidget(m_path);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(buttons);
    resize(560, 380);

    if (!shiftHeld())
        m_grid->restoreLayout(layoutFile());
    ui::guarded(this, [&] {
        // ISLEM_YERI is bound to the place passed in, so each place sees only its own templates.
        ds->setSelectSql(QStringLiteral("select * from sablon where ISLEM_YERI=:P1 ORDER BY ID"));
        ds->setParam(QStringLiteral("P1"), m_place);
        ds->open();
    });
    // Starting on the first row means an immediate print uses the first listed template rather
    // than the default one.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentRow(0);
    // Called directly because an empty list changes no row, and the label must still show the
    // default-template text.
    showPath();
}

TFrm_Sablon::~TFrm_Sablon() = default;

// Accept and reject both pass through here. Closing the shared dataset makes the next dialog run
// its query again with its own place parameter.
void TFrm_Sablon::done(int r)
{
    m_grid->clearFilter();
    if (!shiftHeld())
        m_grid->saveLayout(layoutFile());
    TFrm_DataModule::instance()->Tbl_Sablon->close();
    QDialog::done(r);
}

// currentSourceRow is the dataset row behind the grid's current row. It is negative when nothing
// is selected, and then no row is used.
bool TFrm_Sablon::haveRow() const
{
    data::DataSet* ds = TFrm_DataModule::instance()->Tbl_Sablon;
    return ds->isOpen() && !ds->isEmpty() && m_grid->currentSourceRow() >= 0;
}

QString TFrm_Sablon::chosenTemplate() const
{
    if (!haveRow())
        return documents::defaultTemplate(m_place);
    // Returns DOSYA_YOLU exactly as stored, in the form that bt_kaydetClick wrote.
    return TFrm_DataModule::instance()->Tbl_Sablon->value(m_grid->currentSourceRow(), QStringLiteral("DOSYA_YOLU")).toString();
}

void TFrm_Sablon::showPath()
{
    // Both branches use chosenTemplate: the row's path, or the default template for the place
    // inside the notice text.
    if (haveRow())
        m_path->setText(chosenTemplate());
    else
        m_path->setText(QStringLiteral("Kayıtlı şablon yok; programın kendi şablonu kullanılır: %1").arg(chosenTemplate()));
}

// refresh re-reads the table. locate moves the dataset cursor to the key, and rowOfSource maps
// that dataset row back to a grid row. With a null key, or one that is no longer found, the
// current row is kept while it is valid; otherwise the first row is chosen, as after deleting the
// selected row.
void TFrm_Sablon::reload(const QVariant& focusId)
{
    data::DataSet* ds = TFrm_DataModule::instance()->Tbl_Sablon;
    ds->refresh();
    if (!focusId.isNull() && ds->locate(QStringLiteral("ID"), focusId))
        m_grid->setCurrentRow(m_grid->rowOfSource(ds->currentRow()));
    else if (m_grid->rowCount() > 0 && m_grid->currentSourceRow() < 0)
        m_grid->setCurrentRow(0);
    showPath();
}

void TFrm_Sablon::bt_yazdirClick()
{
    ui::guarded(this, [this] {
        // Place 2 selects the dispatch-note table. Every other value, 1 included, selects the
        // invoice table.
        store::DocumentTable table = m_place == 2 ? store::DocumentTable::Irsaliye : store::DocumentTable::Fatura;
        documents::PrintAction action = m_action;
        // Designing has its own button and right.
        if (action.kind == documents::PrintAction::Design)
            action = documents::PrintAction::preview();
        documents::printWithTemplate(table, m_documentId, chosenTemplate(), action, this);
    });
}

// Unlike printing, this opens the designer and first requires the administrator check.
void TFrm_Sablon::bt_tasarlaClick()
{
    if (!documents::checkAdministrator(this))
        return;
    ui::guarded(this, [this] {
        store::DocumentTable table = m_place == 2 ? store::DocumentTable::Irsaliye : store::DocumentTable::Fatura;
        documents::printWithTemplate(table, m_documentId, chosenTemplate(), documents::PrintAction::design(), this);
    });
}

void TFrm_Sablon::bt_ekleClick() { editTemplate(Edit::New); }

void TFrm_Sablon::bt_duzenleClick() { editTemplate(Edit::Change); }

void TFrm_Sablon::bt_kopyalaClick() { editTemplate(Edit::Copy); }

// New starts with only the place filled in. Change copies the row's fields and its ID. Copy copies
// the fields without the ID, so the editor appends a new row. Change and Copy need a selected row
// and otherwise do nothing.
void TFrm_Sablon::editTemplate(Edit how)
{
    if (!documents::checkAdministrator(this))
        return;
    if (how != Edit::New && !haveRow())
        return;
    TFrm_Sablon_Kayit::Values v;
    v.islemYeri = m_place;
    if (how != Edit::New) {
        data::DataSet* ds = TFrm_DataModule::instance()->Tbl_Sablon;
        const int row = m_grid->currentSourceRow();
        v.aciklama = ds->value(row, QStringLiteral("ACIKLAMA")).toString();
        v.dosyaYolu = ds->value(row, QStringLiteral("DOSYA_YOLU")).toString();
        v.sorguGrup = ds->value(row, QStringLiteral("SORGU_GRUP")).toInt();
        if (how == Edit::Change)
            v.id = ds->value(row, QStringLiteral("ID"));
    }
    TFrm_Sablon_Kayit editor(v, this);
    // The editor lives on the stack, so savedId is read while it still exists, inside the
    // by-reference lambda below.
    const bool saved = editor.exec() == QDialog::Accepted;
    // Reload runs after a cancel too, with a null key, so rows changed elsewhere still show.
    ui::guarded(this, [&] { reload(saved ? editor.savedId() : QVariant()); });
}

void TFrm_Sablon::bt_silClick()
{
    if (!documents::checkAdministrator(this))
        return;
    if (!haveRow()) {
        ui::MessageService::warning(QStringLiteral("Silinecek kayıt bulunamadı !"), this);
        return;
    }
    if (!ui::MessageService::confirmDelete(QStringLiteral("Seçili kaydı silmek istiyor musunuz?"), this))
        return;
    ui::guarded(this, [this] {
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        // Only the row goes; the file stays where it is.
        dm->Tbl_Sablon->setCurrentRow(m_grid->currentSourceRow());
        dm->Tbl_Sablon->remove();
        // The delete is committed right away through Tr_Edit1, then the list is re-read.
        dm->Tr_Edit1->commitRetaining();
        reload();
    });
}

// ---------------------------------------------------------------------------------------------

TFrm_Sablon_Kayit::TFrm_Sablon_Kayit(const Values& values, QWidget* parent)
    : QDialog(parent)
    , m_values(values)
{
    setObjectName(QStringLiteral("TFrm_Sablon_Kayit"));
    setWindowTitle(QStringLiteral("Şablon Kayıt"));
    m_adi = new QLineEdit(values.aciklama, this);
    m_adi->setObjectName(QStringLiteral("ed_sablon_adi"));
    // Caps how much can be typed: 250 characters for the name and 500 for the path.
    m_adi->setMaxLength(250);
    m_yol = new QLineEdit(values.dosyaYolu, this);
    m_yol->setObjectName(QStringLiteral("ed_dosya_yolu"));
    m_yol->setMaxLength(500);
    QPushButton* gozat = button("bt_gozat", QStringLiteral("..."), this);
    gozat->setToolTip(QStringLiteral("Gözat"));
    // Fixed width: the width of the "..." text plus 24 pixels of padding.
    gozat->setFixedWidth(gozat->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    m_sorguGrup = new QComboBox(this);
    m_sorguGrup->setObjectName(QStringLiteral("cb_sorgu_grup"));
    for (const auto& [key, name] : sorguGruplari())
        m_sorguGrup->addItem(name, key);
    // findData returns -1 for a stored group outside 0 to 4, and max turns that into index 0,
    // "Standart".
    m_sorguGrup->setCurrentIndex(std::max(0, m_sorguGrup->findData(values.sorguGrup)));

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_yol, 1);
    pathRow->addWidget(gozat);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Şablon Adı :"), m_adi);
    form->addRow(QStringLiteral("Dosya Yolu :"), pathRow);
    form->addRow(QStringLiteral("Sorgu Grup :"), m_sorguGrup);
    QPushButton* kaydet = button("bt_kaydet", QStringLiteral("Kaydet"), this);
    QPushButton* vazgec = button("bt_vazgec", QStringLiteral("Vazgeç"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(kaydet);
    buttons->addWidget(vazgec);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);
    connect(gozat, &QPushButton::clicked, this, &TFrm_Sablon_Kayit::bt_gozatClick);
    connect(kaydet, &QPushButton::clicked, this, &TFrm_Sablon_Kayit::bt_kaydetClick);
    connect(vazgec, &QPushButton::clicked, this, &QDialog::reject);
    ui::EnterAsTab::install(this);
    // Width 520, height from the layout's own size hint so all three form rows fit.
    resize(520, sizeHint().height());
}

void TFrm_Sablon_Kayit::bt_gozatClick()
{
    ui::FileRequest r;
    r.kind = ui::FileRequest::Open;
    r.caption = QStringLiteral("Eklemek istediğiniz dosyayı seçiniz: ");
    r.directory = documents::templateFolder();
    r.filters = {QStringLiteral("Rapor Tasarım (*.fr3)"), QStringLiteral("Tüm Dosyalar (*)")};
    const QString chosen = ui::FileDialogs::getOpenFileName(r, this);
    // A cancelled browser keeps what was there.
    if (chosen.isEmpty())
        return;
    QString error;
    // An empty result means the chosen file is not accepted, and error holds the message shown.
    // Otherwise the field receives the path in the form it will be kept.
    const QString kept = documents::keptTemplatePath(chosen, documents::templateFolder(), &error);
    if (kept.isEmpty()) {
        ui::MessageService::warning(error, this);
        return;
    }
    m_yol->setText(kept);
}

// Checks run in this order: name, path text, resolving the file, administrator right, then the
// write. A failed check returns with the dialog still open.
void TFrm_Sablon_Kayit::bt_kaydetClick()
{
    if (m_adi->text().trimmed().isEmpty()) {
        ui::MessageService::info(QStringLiteral("Şablon adı girişi boş bırakılamaz !"), this);
        m_adi->setFocus();
        return;
    }
    if (m_yol->text().trimmed().isEmpty()) {
        ui::MessageService::info(QStringLiteral("Dosya yolu boş bırakılamaz !"), this);
        m_yol->setFocus();
        return;
    }
    QString error;
    // The typed text is resolved against the template folder. An empty result ends the save with
    // the warning in error.
    const QString file = documents::templateFile(m_yol->text(), documents::templateFolder(), &error);
    if (file.isEmpty()) {
        ui::MessageService::warning(error, this);
        m_yol->setFocus();
        return;
    }
    if (!documents::checkAdministrator(this))
        return;
    ui::guarded(this, [&] {
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        data::DataSet* ds = dm->Tbl_Sablon;
        // A null ID means a new row, and only a new row gets ISLEM_YERI. A changed row keeps its
        // place.
        if (m_values.id.isNull()) {
            ds->append();
            ds->setValue(QStringLiteral("ISLEM_YERI"), m_values.islemYeri);
        } else if (!ds->locate(QStringLiteral("ID"), m_values.id)) {
            ui::MessageService::warning(QStringLiteral("Şablon başka bir yerden silinmiş."), this);
            return;
        }
        data::postOrCancel(ds, [&] {
            // Kept relative to the Rapor folder, whatever form it was typed in.
            ds->setValue(QStringLiteral("ACIKLAMA"), m_adi->text().trimmed());
            // The already resolved file is converted again into its stored form. error is reused,
            // but it is not shown from here.
            ds->setValue(QStringLiteral("DOSYA_YOLU"), documents::keptTemplatePath(file, documents::templateFolder(), &error));
            ds->setValue(QStringLiteral("SORGU_GRUP"), m_sorguGrup->currentData());
        });
        dm->Tr_Edit1->commitRetaining();
        // Read from the current row after posting. reload uses it to focus the row, and a null
        // value only falls back to keeping or choosing a row.
        m_values.id = ds->value(QStringLiteral("ID"));
        // Inside the guarded lambda, so a failure in the post or the commit skips accept and
        // leaves the dialog open.
        accept();
    });
}

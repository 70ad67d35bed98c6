/*
 * Lets the user browse the company registry in a grid and edit one row at a time in a
 * field-by-field panel on a second tab. Both views sit on one DataSetModel over the same dataset.
 * The dialog is either Browsing or in Adding/Changing mode: startEditing and endEditing switch the
 * tab and toggle the buttons, and the grid-to-dataset row sync runs only while browsing. Saving a
 * new company first copies an empty database file and writes its name into DATA_YOL, then posts
 * and commits. Cancelling rolls the transaction back.
 */
#include "shell/firma.h"

#include "data/datasetmodel.h"
#include "shell/firmadb.h"
#include "store/datamodule_firma.h"
#include "store/settings.h"
#include "ui/datagrid.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"
#include "ui/verticalgrid.h"

#include <QCloseEvent>
#include <QFile>
#include <QScopeGuard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

TFrm_DataModule_Firma* firma() { return TFrm_DataModule_Firma::instance(); }

QPushButton* button(QWidget* parent, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so pressing Enter inside the grids or the detail panel does not press one
    // of these buttons.
    b->setAutoDefault(false);
    return b;
}

const QString kFirmaKodu = QStringLiteral("FIRMA_KODU");

} // namespace

TFrm_Firma_Tanimlari::TFrm_Firma_Tanimlari(QWidget* parent) : EditingDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_Firma_Tanimlari"));
    setWindowTitle(QStringLiteral("Şirket Bilgisi"));
    data::DataSet* tbl = firma()->Tbl_Firma_Tanim;
    // Opened here and closed in done, so the table is open for the dialog's whole life.
    ui::guarded(this, [tbl] { tbl->open(); });
    m_model = new data::DataSetModel(tbl, this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pg_firma"));

    auto* listPage = new QWidget;
    listPage->setObjectName(QStringLiteral("tab_sirket_listesi"));
    m_grid = new ui::DataGrid(listPage);
    m_grid->setObjectName(QStringLiteral("grid_firma"));
    // The field list shares kFirmaKodu with the detail panel and with the empty-code check in
    // kaydet, so all three name the same field.
    m_grid->setColumns({ui::GridColumn(kFirmaKodu, QStringLiteral("Firma Kodu")).withWidth(110),
                        ui::GridColumn(QStringLiteral("UNVANI"), QStringLiteral("Firma Ünvanı")).withWidth(260),
                        ui::GridColumn(QStringLiteral("DATA_YOL"), QStringLiteral("Veri Tabanı Adı")).withWidth(170)});
    m_grid->setModel(m_model);
    bt_firma_ekle = button(listPage, QStringLiteral("Firma Ekle"), "bt_firma_ekle");
    bt_firma_degistir = button(listPage, QStringLiteral("Firma Değiştir"), "bt_firma_degistir");
    bt_kapat = button(listPage, QStringLiteral("Kapat"), "bt_kapat");
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(bt_firma_ekle);
    listButtons->addWidget(bt_firma_degistir);
    listButtons->addStretch();
    listButtons->addWidget(bt_kapat);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addWidget(m_grid);
    listLayout->addLayout(listButtons);

    auto* detailPage = new QWidget;
    detailPage->setObjectName(QStringLiteral("tab_sirket_tanimlari"));
    m_details = new ui::VerticalGrid(detailPage);
    m_details->setObjectName(QStringLiteral("vgrid_firma"));
    m_details->setSourceModel(m_model);
    // DATA_YOL, the last field, is locked because only kaydet sets it, from the name
    // createCompanyDatabase chose.
    m_details->setFields({
        ui::GridColumn(kFirmaKodu, QStringLiteral("Firma Kodu")),
        ui::GridColumn(QStringLiteral("UNVANI"), QStringLiteral("Firma Ünvanı")),
        ui::GridColumn(QStringLiteral("ADRES_1"), QStringLiteral("Adresi")),
        ui::GridColumn(QStringLiteral("ADRES_2"), QStringLiteral("Adres Devamı")),
        ui::GridColumn(QStringLiteral("TELEFON_1"), QStringLiteral("Telefon No")),
        ui::GridColumn(QStringLiteral("FAKS"), QStringLiteral("Faks No")),
        ui::GridColumn(QStringLiteral("GSM"), QStringLiteral("Gsm No")),
        ui::GridColumn(QStringLiteral("VERGI_DAIRESI"), QStringLiteral("Vergi Dairesi")),
        ui::GridColumn(QStringLiteral("VERGI_NO"), QStringLiteral("VKN / TCKN")),
        ui::GridColumn(QStringLiteral("ILCE"), QStringLiteral("İlçe")),
        ui::GridColumn(QStringLiteral("IL"), QStringLiteral("İl")),
        ui::GridColumn(QStringLiteral("ULKE"), QStringLiteral("Ülke")),
        ui::GridColumn(QStringLiteral("ADI"), QStringLiteral("Adı (TCKN ile)")),
        ui::GridColumn(QStringLiteral("SOYADI"), QStringLiteral("Soyadı (TCKN ile)")),
        ui::GridColumn(QStringLiteral("EFATURA_ONEK"), QStringLiteral("e-Fatura Seri Öneki")),
        ui::GridColumn(QStringLiteral("EARSIV_ONEK"), QStringLiteral("e-Arşiv Seri Öneki")),
        ui::GridColumn(QStringLiteral("WEB_ADRESI"), QStringLiteral("Web Adresi")),
        ui::GridColumn(QStringLiteral("EMAIL_ADRESI"), QStringLiteral("E-Mail Adresi")),
        ui::GridColumn(QStringLiteral("OZEL_ALAN_1"), QStringLiteral("Banka Adı")),
        ui::GridColumn(QStringLiteral("OZEL_ALAN_2"), QStringLiteral("Banka Şube")),
        ui::GridColumn(QStringLiteral("OZEL_ALAN_3"), QStringLiteral("Şube Kodu")),
        ui::GridColumn(QStringLiteral("OZEL_ALAN_4"), QStringLiteral("Hesap No")),
        ui::GridColumn(QStringLiteral("NOTLAR"), QStringLiteral("Notlar")),
        ui::GridColumn(QStringLiteral("DATA_YOL"), QStringLiteral("Veri Tabanı Adı")).locked(),
    });
    // kaydet enforces this warning: it refuses to save and puts the caret back in the code field.
    auto* note = new QLabel(QStringLiteral("Uyarı : Firma Kodunu boş bırakmayınız."), detailPage);
    note->setObjectName(QStringLiteral("lbl_uyari"));
    bt_kaydet = button(detailPage, QStringLiteral("Kaydet"), "bt_kaydet");
    bt_vazgec = button(detailPage, QStringLiteral("Vazgeç"), "bt_vazgec");
    auto* detailButtons = new QHBoxLayout;
    detailButtons->addWidget(note);
    detailButtons->addStretch();
    detailButtons->addWidget(bt_kaydet);
    detailButtons->addWidget(bt_vazgec);
    auto* detailLayout = new QVBoxLayout(detailPage);
    detailLayout->addWidget(m_details);
    detailLayout->addLayout(detailButtons);

    m_pages->addTab(listPage, QStringLiteral("Şirket Listesi"));
    m_pages->addTab(detailPage, QStringLiteral("Şirket Tanımları"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    // The dataset follows the grid only while browsing and not mid-edit, so clicking the list
    // during an edit cannot leave the row being edited. Row -1 (no selection) is ignored.
    connect(m_grid, &ui::DataGrid::currentRowChanged, this, [this, tbl](int row) {
        if (m_mode == Browsing && row >= 0 && !tbl->isEditing())
            ui::guarded(this, [&] { tbl->setCurrentRow(row); });
    });
    // Every row change in the dataset repoints the detail panel, whether it comes from the grid,
    // from locate in reopen or from append.
    connect(tbl, &data::DataSet::currentChanged, this, [this](int row) { m_details->setSourceRow(row); });
    // The open above ran before this connection existed, so the panel is pointed at the current
    // row once by hand.
    m_details->setSourceRow(tbl->currentRow());
    connect(bt_firma_ekle, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::bt_firma_ekleClick);
    connect(bt_firma_degistir, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::bt_firma_degistirClick);
    connect(bt_kapat, &QPushButton::clicked, this, &QDialog::close);
    connect(bt_kaydet, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::bt_kaydetClick);
    connect(bt_vazgec, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::bt_vazgecClick);
    endEditing();

    resize(620, 520);
    setFixedSize(size());
    // Centers on the parent's top-level window. Without a parent, the platform's placement stands.
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
}

TFrm_Firma_Tanimlari::~TFrm_Firma_Tanimlari() = default;

void TFrm_Firma_Tanimlari::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window. Only a
    // show made by the program rereads the folder that kaydet creates new company files in.
    if (event->spontaneous())
        return;
    m_folder = store::readDbSettings().folder;
    m_grid->setFocus();
}

void TFrm_Firma_Tanimlari::startEditing(Mode mode)
{
    m_mode = mode;
    m_pages->setCurrentIndex(1);
    m_details->setEnabled(true);
    bt_kaydet->setEnabled(true);
    bt_vazgec->setEnabled(true);
    bt_kapat->setEnabled(false);
    bt_firma_ekle->setEnabled(false);
    bt_firma_degistir->setEnabled(false);
}

void TFrm_Firma_Tanimlari::endEditing()
{
    m_mode = Browsing;
    m_details->setEnabled(false);
    bt_kaydet->setEnabled(false);
    bt_vazgec->setEnabled(false);
    bt_kapat->setEnabled(true);
    bt_firma_ekle->setEnabled(true);
    bt_firma_degistir->setEnabled(true);
    m_pages->setCurrentIndex(0);
}

void TFrm_Firma_Tanimlari::reopen()
{
    data::DataSet* tbl = firma()->Tbl_Firma_Tanim;
    // The ID is read before close because it is the only way back to the same row afterwards. A
    // null key, as in an empty table, leaves the dataset where open put it.
    const QVariant key = tbl->value(QStringLiteral("ID"));
    tbl->close();
    tbl->open();
    if (!key.isNull())
        tbl->locate(QStringLiteral("ID"), key);
    // Pushes the row to the panel even when locate was skipped or found nothing.
    m_details->setSourceRow(tbl->currentRow());
}

void TFrm_Firma_Tanimlari::bt_firma_ekleClick()
{
    ui::guarded(this, [this] {
        startEditing(Adding);
        data::DataSet* tbl = firma()->Tbl_Firma_Tanim;
        // The new row is posted at once, inside the uncommitted transaction, so the panel edits a
        // real row. vazgec's rollback removes it again and kaydet's commit keeps it. No database
        // file exists yet.
        tbl->append();
        tbl->post();
        m_details->setSourceRow(tbl->currentRow());
        m_details->editField(kFirmaKodu);
    });
}

void TFrm_Firma_Tanimlari::bt_firma_degistirClick()
{
    if (firma()->Tbl_Firma_Tanim->isEmpty()) {
        ui::MessageService::info(QStringLiteral("Değiştirilecek firma kaydı bulunamadı !"), this);
        return;
    }
    startEditing(Changing);
    m_details->editField(kFirmaKodu);
}

void TFrm_Firma_Tanimlari::bt_kaydetClick()
{
    ui::guarded(this, [this] { kaydet(); });
}

bool TFrm_Firma_Tanimlari::kaydet()
{
    data::DataSet* tbl = firma()->Tbl_Firma_Tanim;
    // Checked before any file is made, so a refused save leaves nothing behind.
    if (tbl->value(kFirmaKodu).toString().isEmpty()) {
        ui::MessageService::info(QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."), this);
        m_details->editField(kFirmaKodu);
        return false;
    }
    QString madeFile;
    // Only a new company gets a database file. Changing keeps the row's existing DATA_YOL.
    if (m_mode == Adding) {
        QStringList used;
        // Every DATA_YOL in the table is collected, the new row's own included. The chosen name
        // then clashes with no company row, even one whose file is gone from the folder.
        for (int r = 0; r < tbl->rowCount(); ++r)
            used << tbl->value(r, QStringLiteral("DATA_YOL")).toString();
        const shell::CompanyDatabase made = shell::createCompanyDatabase(m_folder, used);
        if (!made.ok) {
            ui::MessageService::error(QStringLiteral("Şirketin veri tabanı oluşturulamadı.\n") + made.error, this);
            return false;
        }
        madeFile = made.path;
        // Written into the row before the post below, so the row and its file become permanent at
        // the same commit.
        tbl->setValue(QStringLiteral("DATA_YOL"), made.name);
    }
    // No company row may point at a file that is not there, nor a file stay without its row.
    auto dropMadeFile = qScopeGuard([&] {
        if (!madeFile.isEmpty())
            QFile::remove(madeFile);
    });
    if (tbl->isEditing())
        tbl->post();
    firma()->IBTransaction->commitRetaining();
    // Reached only when post and commit both returned. If either throws, the guard deletes the
    // copied file as the exception leaves kaydet.
    dropMadeFile.dismiss();
    // Reloads the committed rows so the grid shows the saved values, and reopen then returns to
    // the saved row by its ID.
    tbl->refresh();
    reopen();
    endEditing();
    return true;
}

void TFrm_Firma_Tanimlari::bt_vazgecClick()
{
    ui::guarded(this, [this] { vazgec(); });
}

void TFrm_Firma_Tanimlari::vazgec()
{
    data::DataSet* tbl = firma()->Tbl_Firma_Tanim;
    // cancel drops an unposted edit. rollbackRetaining then discards what was posted but not
    // committed, such as the row that Firma Ekle appended.
    if (tbl->isEditing())
        tbl->cancel();
    firma()->IBTransaction->rollbackRetaining();
    tbl->refresh();
    reopen();
    endEditing();
}

bool TFrm_Firma_Tanimlari::hasPendingChanges() const
{
    // True throughout Adding and Changing, even when no field was touched, and whenever the
    // dataset holds an unposted edit.
    return m_mode != Browsing || firma()->Tbl_Firma_Tanim->isEditing();
}

void TFrm_Firma_Tanimlari::done(int result)
{
    // Closed on every ending, accept or reject, matching the open in the constructor.
    firma()->Tbl_Firma_Tanim->close();
    QDialog::done(result);
}

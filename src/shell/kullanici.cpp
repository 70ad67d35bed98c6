/*
 * Shows the company's users from Tbl_Kullanici as a list on the first tab and edits the current
 * row on the second, through a vertical grid and an administrator checkbox. The grid and the
 * detail view share one DataSetModel over the same dataset, and every step works on that dataset's
 * current row. Add and change call startEditing, which locks the list buttons and Kapat; Kaydet
 * and Vazgeç leave that mode through endEditing. Saving and deleting are refused when a count
 * query finds no other administrator. A save hashes a plain password, commits with
 * commitRetaining, reloads the table and puts Tbl_Kullanicilar back on the logged-in user's row.
 */
#include "shell/kullanici.h"

#include "data/datasetmodel.h"
#include "data/query.h"
#include "store/codes.h"
#include "store/datamodule_firma.h"
#include "store/password.h"
#include "ui/datagrid.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"
#include "ui/verticalgrid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

TFrm_DataModule_Firma* firma() { return TFrm_DataModule_Firma::instance(); }

// autoDefault is switched off so that pressing Enter in the grid or in a field does not press
// whichever button last had focus.
QPushButton* button(QWidget* parent, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Field names shared by the list columns, the detail fields and the checks below, so each column
// is spelled in one place.
const QString kAdi = QStringLiteral("KULLANICI_ADI");
const QString kSifre = QStringLiteral("SIFRE");
const QString kYonetici = QStringLiteral("YONETICI");
const QString kSonYonetici = QStringLiteral("En az bir yönetici kullanıcı bulunmalıdır !\n"
                                            "Son yöneticinin yönetici yetkisi kaldırılamaz.");
const QString kSonYoneticiSilinemez = QStringLiteral("En az bir yönetici kullanıcı bulunmalıdır !\n"
                                                     "Son yönetici kullanıcı silinemez.");
const QString kOturumSilinemez = QStringLiteral("Oturum açmış olan kullanıcı silinemez !");

} // namespace

TFrm_Kullanici::TFrm_Kullanici(QWidget* parent) : EditingDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_Kullanici"));
    setWindowTitle(QStringLiteral("Kullanıcı Bilgisi"));
    data::DataSet* tbl = firma()->Tbl_Kullanici;
    // Tbl_Kullanici lives in the shared company data module; the dialog opens it here, and done()
    // closes it again on every way out.
    ui::guarded(this, [tbl] { tbl->open(); });
    m_model = new data::DataSetModel(tbl, this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pg_kullanici"));

    auto* listPage = new QWidget;
    listPage->setObjectName(QStringLiteral("tab_kullanici_listesi"));
    m_grid = new ui::DataGrid(listPage);
    m_grid->setObjectName(QStringLiteral("grid_kullanici"));
    // The password column uses the Password format and cannot be sorted; the detail view uses the
    // same format.
    m_grid->setColumns({ui::GridColumn(kAdi, QStringLiteral("Kullanıcı Adı")).withWidth(200),
                        ui::GridColumn(kSifre, QStringLiteral("Şifre"), ui::ColumnFormat::Password).withWidth(140).unsortable()});
    m_grid->setModel(m_model);
    bt_kullanici_ekle = button(listPage, QStringLiteral("Kullanıcı Ekle"), "bt_kullanici_ekle");
    bt_kullanici_degistir = button(listPage, QStringLiteral("Kullanıcı Değiştir"), "bt_kullanici_degistir");
    bt_kullanici_sil = button(listPage, QStringLiteral("Kullanıcı Sil"), "bt_kullanici_sil");
    bt_kapat = button(listPage, QStringLiteral("Kapat"), "bt_kapat");
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(bt_kullanici_ekle);
    listButtons->addWidget(bt_kullanici_degistir);
    listButtons->addWidget(bt_kullanici_sil);
    listButtons->addStretch();
    listButtons->addWidget(bt_kapat);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addWidget(m_grid);
    listLayout->addLayout(listButtons);

    auto* detailPage = new QWidget;
    detailPage->setObjectName(QStringLiteral("tab_kullanici_tanimlari"));
    m_details = new ui::VerticalGrid(detailPage);
    m_details->setObjectName(QStringLiteral("vgrid_kullanici"));
    m_details->setSourceModel(m_model);
    m_details->setFields({ui::GridColumn(kAdi, QStringLiteral("Kullanıcı Adı")),
                          ui::GridColumn(kSifre, QStringLiteral("Şifre"), ui::ColumnFormat::Password),
                          ui::GridColumn(QStringLiteral("ADI_SOYADI"), QStringLiteral("Adı Soyadı"))});
    m_yonetici = new QCheckBox(QStringLiteral("Yönetici"), detailPage);
    m_yonetici->setObjectName(QStringLiteral("chk_yonetici"));
    bt_kaydet = button(detailPage, QStringLiteral("Kaydet"), "bt_kaydet");
    bt_vazgec = button(detailPage, QStringLiteral("Vazgeç"), "bt_vazgec");
    auto* detailButtons = new QHBoxLayout;
    detailButtons->addStretch();
    detailButtons->addWidget(bt_kaydet);
    detailButtons->addWidget(bt_vazgec);
    auto* detailLayout = new QVBoxLayout(detailPage);
    detailLayout->addWidget(m_details);
    detailLayout->addWidget(m_yonetici);
    detailLayout->addLayout(detailButtons);

    m_pages->addTab(listPage, QStringLiteral("Kullanıcı Listesi"));
    m_pages->addTab(detailPage, QStringLiteral("Kullanıcı Tanımları"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    // A grid click moves the dataset only while browsing and not in the middle of an edit, so an
    // unsaved row cannot be left behind; a row of -1 (nothing selected) is ignored.
    connect(m_grid, &ui::DataGrid::currentRowChanged, this, [this, tbl](int row) {
        if (m_mode == Browsing && row >= 0 && !tbl->isEditing())
            ui::guarded(this, [&] { tbl->setCurrentRow(row); });
    });
    // Moves made in code, such as locate, append and remove, arrive here too, so the detail view
    // and the checkbox follow every move and not only clicks.
    connect(tbl, &data::DataSet::currentChanged, this, [this](int row) {
        m_details->setSourceRow(row);
        showFlag();
    });
    connect(tbl, &data::DataSet::reset, this, &TFrm_Kullanici::showFlag);
    // m_showingFlag is true while showFlag loads the box from the row, so only the user's own
    // toggles are written back, and only when a current row exists.
    connect(m_yonetici, &QCheckBox::toggled, this, [this, tbl](bool on) {
        if (!m_showingFlag && tbl->currentRow() >= 0)
            ui::guarded(this, [&] { tbl->setValue(kYonetici, QString(codes::flag(on))); });
    });
    // The connections above react only to later changes, so the first row is shown by hand.
    m_details->setSourceRow(tbl->currentRow());
    showFlag();
    connect(bt_kullanici_ekle, &QPushButton::clicked, this, &TFrm_Kullanici::bt_kullanici_ekleClick);
    connect(bt_kullanici_degistir, &QPushButton::clicked, this, &TFrm_Kullanici::bt_kullanici_degistirClick);
    connect(bt_kullanici_sil, &QPushButton::clicked, this, &TFrm_Kullanici::bt_kullanici_silClick);
    connect(bt_kapat, &QPushButton::clicked, this, &QDialog::close);
    connect(bt_kaydet, &QPushButton::clicked, this, &TFrm_Kullanici::bt_kaydetClick);
    connect(bt_vazgec, &QPushButton::clicked, this, &TFrm_Kullanici::bt_vazgecClick);
    // Starts in Browsing mode with the detail widgets disabled and the list tab in front.
    endEditing();

    resize(480, 380);
    setFixedSize(size());
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
}

TFrm_Kullanici::~TFrm_Kullanici() = default;

void TFrm_Kullanici::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus moves to the grid only for a show that the application asks for, not for one that the
    // window system sends.
    if (!event->spontaneous())
        m_grid->setFocus();
}

void TFrm_Kullanici::showFlag()
{
    m_showingFlag = true;
    // The guard keeps this setChecked from firing the toggled handler, which would write the same
    // value back into the row.
    m_yonetici->setChecked(codes::isTrue(firma()->Tbl_Kullanici->value(kYonetici)));
    m_showingFlag = false;
}

void TFrm_Kullanici::startEditing(Mode mode)
{
    m_mode = mode;
    // Index 1 is the detail tab that was added second.
    m_pages->setCurrentIndex(1);
    m_details->setEnabled(true);
    m_yonetici->setEnabled(true);
    bt_kaydet->setEnabled(true);
    bt_vazgec->setEnabled(true);
    bt_kapat->setEnabled(false);
    for (QPushButton* b : {bt_kullanici_ekle, bt_kullanici_degistir, bt_kullanici_sil})
        b->setEnabled(false);
}

void TFrm_Kullanici::endEditing()
{
    m_mode = Browsing;
    m_details->setEnabled(false);
    m_yonetici->setEnabled(false);
    bt_kaydet->setEnabled(false);
    bt_vazgec->setEnabled(false);
    bt_kapat->setEnabled(true);
    for (QPushButton* b : {bt_kullanici_ekle, bt_kullanici_degistir, bt_kullanici_sil})
        b->setEnabled(true);
    m_pages->setCurrentIndex(0);
}

// Close and open reload every row, which loses the position, so the ID is kept first and located
// again. When the ID is null, for example with an empty table, the row stays wherever open leaves
// it. The detail view and the flag are synced here explicitly.
void TFrm_Kullanici::reopen()
{
    data::DataSet* tbl = firma()->Tbl_Kullanici;
    const QVariant key = tbl->value(QStringLiteral("ID"));
    tbl->close();
    tbl->open();
    if (!key.isNull())
        tbl->locate(QStringLiteral("ID"), key);
    m_details->setSourceRow(tbl->currentRow());
    showFlag();
}

// Counts rows flagged 'True' whose ID differs from the current row. With administrators A and B
// and A current, the count is 1 and the result is true; with A alone it is 0 and false. The
// current row's own flag is never counted.
bool TFrm_Kullanici::otherAdministratorExists() const
{
    TFrm_DataModule_Firma* f = firma();
    return data::Query::scalar(f->IBDatabase, f->IBTransaction,
                               QStringLiteral("select count(*) from kullanici where yonetici = 'True' and id <> :ID"),
                               {{QStringLiteral("ID"), f->Tbl_Kullanici->value(QStringLiteral("ID"))}})
               .toInt()
           > 0;
}

void TFrm_Kullanici::bt_kullanici_ekleClick()
{
    ui::guarded(this, [this] {
        startEditing(Adding);
        data::DataSet* tbl = firma()->Tbl_Kullanici;
        // The new row is posted at once, with YONETICI false and still without a name or password.
        // It is then kept by Kaydet's commit or undone by Vazgeç's rollback.
        tbl->append();
        tbl->setValue(kYonetici, QString(codes::False));
        tbl->post();
        m_details->setSourceRow(tbl->currentRow());
        showFlag();
        m_details->editField(kAdi);
    });
}

void TFrm_Kullanici::bt_kullanici_degistirClick()
{
    // An empty table has no row to edit, so the mode is not entered.
    if (firma()->Tbl_Kullanici->isEmpty()) {
        ui::MessageService::info(QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !"), this);
        return;
    }
    startEditing(Changing);
    m_details->editField(kAdi);
}

void TFrm_Kullanici::bt_kullanici_silClick()
{
    ui::guarded(this, [this] {
        TFrm_DataModule_Firma* f = firma();
        data::DataSet* tbl = f->Tbl_Kullanici;
        // The checks run in this order: fewer than two rows, the logged-in user (compared by ID
        // only while Tbl_Kullanicilar is open), the last administrator, then the question; each
        // refusal returns before any data is touched.
        if (tbl->rowCount() < 2) {
            ui::MessageService::info(QStringLiteral("Tek Kullanıcıda Silme İşlemi Yapılamaz !"), this);
            return;
        }
        if (f->Tbl_Kullanicilar->isOpen() && tbl->value(QStringLiteral("ID")) == f->Tbl_Kullanicilar->value(QStringLiteral("ID"))) {
            ui::MessageService::warning(kOturumSilinemez, this);
            return;
        }
        if (codes::isTrue(tbl->value(kYonetici)) && !otherAdministratorExists()) {
            ui::MessageService::warning(kSonYoneticiSilinemez, this);
            return;
        }
        if (ui::MessageService::show(QStringLiteral("Bilgi"), QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"),
                                     ui::MessageIcon::Warning, ui::MessageButton::Yes | ui::MessageButton::No, this)
            != ui::MessageButton::Yes)
            return;
        tbl->remove();
        // A confirmed deletion is kept at once rather than left to whatever commits next.
        f->IBTransaction->commitRetaining();
        m_details->setSourceRow(tbl->currentRow());
        showFlag();
    });
}

void TFrm_Kullanici::bt_kaydetClick()
{
    ui::guarded(this, [this] { kaydet(); });
}

bool TFrm_Kullanici::kaydet()
{
    TFrm_DataModule_Firma* f = firma();
    data::DataSet* tbl = f->Tbl_Kullanici;
    const QString password = tbl->value(kSifre).toString();
    // Both name and password must be non-empty before anything else is checked.
    if (tbl->value(kAdi).toString().isEmpty() || password.isEmpty()) {
        ui::MessageService::info(QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz !"), this);
        m_details->editField(kAdi);
        return false;
    }
    // A row saved without the administrator flag needs another administrator. If the only user
    // unticks Yönetici, the count is 0, the save is refused and focus goes to the checkbox.
    if (!codes::isTrue(tbl->value(kYonetici)) && !otherAdministratorExists()) {
        ui::MessageService::warning(kSonYonetici, this);
        m_yonetici->setFocus();
        return false;
    }
    // Already-hashed values are left alone, so saving an unchanged row does not hash its hash
    // again.
    if (!store::isHashed(password))
        tbl->setValue(kSifre, store::hashPassword(password));
    if (tbl->isEditing())
        tbl->post();
    f->IBTransaction->commitRetaining();
    // The reload picks up the committed values and returns to the same row by ID.
    reopen();
    // The logged-in user stays the logged-in user: rights checks and sales read this row.
    const QVariant me = f->Tbl_Kullanicilar->isOpen() ? f->Tbl_Kullanicilar->value(QStringLiteral("ID")) : QVariant();
    // Tbl_Kullanicilar is reloaded only when it is already open, and is put back on the same ID so
    // that it shows the newly saved values.
    if (f->Tbl_Kullanicilar->isOpen()) {
        f->Tbl_Kullanicilar->close();
        f->Tbl_Kullanicilar->open();
        if (!me.isNull())
            f->Tbl_Kullanicilar->locate(QStringLiteral("ID"), me);
    }
    endEditing();
    return true;
}

void TFrm_Kullanici::bt_vazgecClick()
{
    ui::guarded(this, [this] { vazgec(); });
}

void TFrm_Kullanici::vazgec()
{
    data::DataSet* tbl = firma()->Tbl_Kullanici;
    // Unposted edits are cancelled first; the rollback then undoes anything posted since the last
    // commit in IBTransaction, including the row that Add posted.
    if (tbl->isEditing())
        tbl->cancel();
    firma()->IBTransaction->rollbackRetaining();
    tbl->refresh();
    reopen();
    endEditing();
}

bool TFrm_Kullanici::hasPendingChanges() const
{
    // Pending means an add or change is still open, or the dataset is still in edit state.
    return m_mode != Browsing || firma()->Tbl_Kullanici->isEditing();
}

bool TFrm_Kullanici::canClose()
{
    // Closing is refused while the open table holds no users at all, so the dialog cannot be left
    // with nobody able to log in.
    if (firma()->Tbl_Kullanici->isOpen() && firma()->Tbl_Kullanici->isEmpty()) {
        ui::MessageService::plain(QStringLiteral("Kullanıcı ekleyiniz"), this);
        return false;
    }
    return EditingDialog::canClose();
}

void TFrm_Kullanici::done(int result)
{
    // Runs on accept, reject and close alike, so the table is never left open after the dialog
    // ends.
    firma()->Tbl_Kullanici->close();
    QDialog::done(result);
}

/*
 * Settings page for the till's receipt printer. The constructor builds the widgets in three group
 * boxes and fills them through show from the INI file. show also lists the non-administrator users
 * from the database for the drawer permission. current reads the widgets back on top of the file's
 * settings, so anything the page does not show keeps its value. save checks the chosen
 * connection's address before writing, and the test button prints with the unsaved values.
 */
#include "receiptprinter_page.h"

#include "data/query.h"
#include "pos/escpos.h"
#include "store/codes.h"
#include "store/datamodule_firma.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pos {

namespace {

// Sets the object name and returns the same pointer, so each member is created and named in one
// expression.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

PrinterSettingsPage::PrinterSettingsPage(QWidget* parent) : shell::SettingsPage(parent)
{
    cb_baglanti = named(new QComboBox(this), "cb_baglanti");
    // Each item's data is the enum's int, so findData in show and currentData in current map the
    // same way in both directions.
    cb_baglanti->addItem(QStringLiteral("Yok (fiş, rapor şablonu ile yazdırılır)"), int(PrinterSettings::Connection::None));
    cb_baglanti->addItem(QStringLiteral("Aygıt dosyası (USB, seri)"), int(PrinterSettings::Connection::Device));
    cb_baglanti->addItem(QStringLiteral("Ağ yazıcısı"), int(PrinterSettings::Connection::Network));
    cb_baglanti->addItem(QStringLiteral("Sistem yazıcı kuyruğu (ham)"), int(PrinterSettings::Connection::Queue));
    ed_aygit = named(new QLineEdit(this), "ed_aygit");
    ed_aygit->setPlaceholderText(QStringLiteral("/dev/usb/lp0"));
    ed_adres = named(new QLineEdit(this), "ed_adres");
    ed_adres->setPlaceholderText(QStringLiteral("192.168.1.100"));
    sp_port = named(new QSpinBox(this), "sp_port");
    sp_port->setRange(1, 65535);
    ed_kuyruk = named(new QLineEdit(this), "ed_kuyruk");

    cb_genislik = named(new QComboBox(this), "cb_genislik");
    // Only 32, 42 and 48 are offered; show appends any other width found in the file.
    for (int w : {32, 42, 48})
        cb_genislik->addItem(QStringLiteral("%1 karakter").arg(w), w);
    cb_kod_sayfasi = named(new QComboBox(this), "cb_kod_sayfasi");
    // Each entry's data is the code page number that is saved.
    for (const escpos::CodePage& cp : escpos::candidates())
        cb_kod_sayfasi->addItem(QStringLiteral("%1 — %2").arg(cp.number).arg(QString::fromUtf8(cp.label)), cp.number);
    chk_kes = named(new QCheckBox(QStringLiteral("Fişin sonunda kağıdı kes"), this), "chk_kes");
    cb_fis_no_kodu = named(new QComboBox(this), "cb_fis_no_kodu");
    cb_fis_no_kodu->addItem(QStringLiteral("Yok"), int(PrinterSettings::NumberCode::None));
    cb_fis_no_kodu->addItem(QStringLiteral("Barkod"), int(PrinterSettings::NumberCode::Barcode));
    cb_fis_no_kodu->addItem(QStringLiteral("QR kod"), int(PrinterSettings::NumberCode::Qr));
    ed_logo = named(new QLineEdit(this), "ed_logo");
    ed_alt_bilgi = named(new QPlainTextEdit(this), "ed_alt_bilgi");
    ed_alt_bilgi->setFixedHeight(70);

    chk_cekmece = named(new QCheckBox(QStringLiteral("Yazıcıya çekmece bağlı (nakit ödemede açılır)"), this), "chk_cekmece");
    cb_cekmece_pin = named(new QComboBox(this), "cb_cekmece_pin");
    cb_cekmece_pin->addItem(QStringLiteral("Pin 2"), 0);
    cb_cekmece_pin->addItem(QStringLiteral("Pin 5"), 1);
    sp_cekmece_sure = named(new QSpinBox(this), "sp_cekmece_sure");
    sp_cekmece_sure->setRange(2, 500);
    sp_cekmece_sure->setSuffix(QStringLiteral(" ms"));
    lst_cekmece_kullanicilari = named(new QListWidget(this), "lst_cekmece_kullanicilari");
    lst_cekmece_kullanicilari->setFixedHeight(90);

    auto* test = named(new QPushButton(QStringLiteral("Test Sayfası"), this), "bt_test_sayfasi");
    // Keeps the button from becoming a default button that Enter in a field would press, which
    // would send a test page.
    test->setAutoDefault(false);
    connect(test, &QPushButton::clicked, this, &PrinterSettingsPage::bt_test_sayfasiClick);

    auto* baglanti = new QGroupBox(QStringLiteral("Bağlantı"), this);
    auto* b = new QFormLayout(baglanti);
    b->addRow(QStringLiteral("Yazıcı :"), cb_baglanti);
    b->addRow(QStringLiteral("Aygıt :"), ed_aygit);
    auto* net = new QHBoxLayout;
    net->addWidget(ed_adres, 1);
    net->addWidget(sp_port);
    b->addRow(QStringLiteral("Adres / Port :"), net);
    b->addRow(QStringLiteral("Kuyruk :"), ed_kuyruk);

    auto* fis = new QGroupBox(QStringLiteral("Fiş"), this);
    auto* f = new QFormLayout(fis);
    f->addRow(QStringLiteral("Kağıt genişliği :"), cb_genislik);
    auto* page = new QHBoxLayout;
    page->addWidget(cb_kod_sayfasi, 1);
    page->addWidget(test);
    f->addRow(QStringLiteral("Kod sayfası :"), page);
    f->addRow(chk_kes);
    f->addRow(QStringLiteral("Fiş no kodu :"), cb_fis_no_kodu);
    f->addRow(QStringLiteral("Logo satırı :"), ed_logo);
    f->addRow(QStringLiteral("Alt bilgi :"), ed_alt_bilgi);

    auto* cekmece = new QGroupBox(QStringLiteral("Çekmece"), this);
    auto* c = new QFormLayout(cekmece);
    c->addRow(chk_cekmece);
    auto* pulse = new QHBoxLayout;
    pulse->addWidget(cb_cekmece_pin);
    pulse->addWidget(sp_cekmece_sure);
    c->addRow(QStringLiteral("Sinyal :"), pulse);
    c->addRow(QStringLiteral("\"Çekmece Aç\" yetkisi\n(yöneticiler her zaman) :"), lst_cekmece_kullanicilari);

    auto* right = new QVBoxLayout;
    right->addWidget(baglanti);
    right->addWidget(cekmece);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(fis);
    layout->addLayout(right);

    connect(cb_baglanti, &QComboBox::currentIndexChanged, this, &PrinterSettingsPage::connectionChanged);
    // Pin and pulse length are editable only while the drawer is ticked.
    connect(chk_cekmece, &QCheckBox::toggled, this, [this](bool on) {
        cb_cekmece_pin->setEnabled(on);
        sp_cekmece_sure->setEnabled(on);
    });
    show(PrinterSettings::load());
}

void PrinterSettingsPage::show(const PrinterSettings& s)
{
    cb_baglanti->setCurrentIndex(cb_baglanti->findData(int(s.connection)));
    ed_aygit->setText(s.device);
    ed_adres->setText(s.host);
    sp_port->setValue(s.port);
    ed_kuyruk->setText(s.queue);
    // A width in the file that is not offered (load allows 16 to 80, say 40) is appended, so
    // saving keeps it instead of changing it.
    int w = cb_genislik->findData(s.width);
    if (w < 0) {
        cb_genislik->addItem(QStringLiteral("%1 karakter").arg(s.width), s.width);
        w = cb_genislik->count() - 1;
    }
    cb_genislik->setCurrentIndex(w);
    // The same applies to code pages outside the candidates; the added label says PC857 is
    // assumed.
    int cp = cb_kod_sayfasi->findData(s.codePage);
    if (cp < 0) {
        cb_kod_sayfasi->addItem(QStringLiteral("%1 — PC857 varsayıldı").arg(s.codePage), s.codePage);
        cp = cb_kod_sayfasi->count() - 1;
    }
    cb_kod_sayfasi->setCurrentIndex(cp);
    chk_kes->setChecked(s.cut);
    cb_fis_no_kodu->setCurrentIndex(cb_fis_no_kodu->findData(int(s.numberCode)));
    ed_logo->setText(s.logo);
    ed_alt_bilgi->setPlainText(s.footer.join(u'\n'));
    chk_cekmece->setChecked(s.drawer);
    // The pin value doubles as the index, because items 0 and 1 were added in that order.
    cb_cekmece_pin->setCurrentIndex(s.drawerPin);
    sp_cekmece_sure->setValue(s.pulseMs);
    // Set directly, because toggled is not emitted when the checked state does not change.
    cb_cekmece_pin->setEnabled(s.drawer);
    sp_cekmece_sure->setEnabled(s.drawer);

    // Administrators may always open the drawer; the list names the others.
    lst_cekmece_kullanicilari->clear();
    ui::guarded(this, [&] {
        auto* firma = TFrm_DataModule_Firma::instance();
        // With no open database the list stays empty, and current then leaves the file's user ids
        // untouched.
        if (!firma || !firma->IBDatabase->isOpen())
            return;
        data::Query q(firma->IBDatabase, firma->IBTransaction,
                      QStringLiteral("select id, kullanici_adi, adi_soyadi from kullanici "
                                     "where yonetici is distinct from 'True' order by kullanici_adi"));
        q.exec();
        for (const QVariantMap& row : q.fetchAll()) {
            const QString name = row.value(QStringLiteral("KULLANICI_ADI")).toString();
            const QString full = row.value(QStringLiteral("ADI_SOYADI")).toString();
            // Shown as "name (full name)", or just the name; the user id is stored under
            // Qt::UserRole.
            auto* item = new QListWidgetItem(full.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, full), lst_cekmece_kullanicilari);
            item->setData(Qt::UserRole, row.value(QStringLiteral("ID")).toInt());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(s.drawerUsers.contains(row.value(QStringLiteral("ID")).toInt()) ? Qt::Checked : Qt::Unchecked);
        }
    });
    // Called directly, because setCurrentIndex emits no signal when the index is already the
    // loaded one.
    connectionChanged();
}

void PrinterSettingsPage::connectionChanged()
{
    const auto kind = PrinterSettings::Connection(cb_baglanti->currentData().toInt());
    ed_aygit->setEnabled(kind == PrinterSettings::Connection::Device);
    ed_adres->setEnabled(kind == PrinterSettings::Connection::Network);
    sp_port->setEnabled(kind == PrinterSettings::Connection::Network);
    ed_kuyruk->setEnabled(kind == PrinterSettings::Connection::Queue);
}

PrinterSettings PrinterSettingsPage::current() const
{
    // Starting from the file keeps any value this page does not edit.
    PrinterSettings s = PrinterSettings::load();
    s.connection = PrinterSettings::Connection(cb_baglanti->currentData().toInt());
    s.device = ed_aygit->text().trimmed();
    s.host = ed_adres->text().trimmed();
    s.port = sp_port->value();
    s.queue = ed_kuyruk->text().trimmed();
    s.width = cb_genislik->currentData().toInt();
    s.codePage = cb_kod_sayfasi->currentData().toInt();
    s.cut = chk_kes->isChecked();
    s.numberCode = PrinterSettings::NumberCode(cb_fis_no_kodu->currentData().toInt());
    s.logo = ed_logo->text().trimmed();
    s.footer.clear();
    // Blank footer lines are dropped and the others trimmed.
    for (const QString& l : ed_alt_bilgi->toPlainText().split(u'\n'))
        if (!l.trimmed().isEmpty())
            s.footer << l.trimmed();
    s.drawer = chk_cekmece->isChecked();
    s.drawerPin = cb_cekmece_pin->currentData().toInt();
    s.pulseMs = sp_cekmece_sure->value();
    // Users not listed (administrators, or the list unreadable) keep what the file says.
    for (int i = 0; i < lst_cekmece_kullanicilari->count(); ++i) {
        const QListWidgetItem* item = lst_cekmece_kullanicilari->item(i);
        const int id = item->data(Qt::UserRole).toInt();
        // The id is removed before it is re-added, so no duplicates appear. With [3, 7] in the
        // file, 7 shown unchecked and 9 checked, the result is [3, 9].
        s.drawerUsers.removeAll(id);
        if (item->checkState() == Qt::Checked)
            s.drawerUsers << id;
    }
    return s;
}

bool PrinterSettingsPage::save()
{
    const PrinterSettings s = current();
    QString missing;
    // Only the selected connection's field is required; with no printer, any values are saved.
    if (s.connection == PrinterSettings::Connection::Device && s.device.isEmpty())
        missing = QStringLiteral("Fiş yazıcısının aygıt dosyasını giriniz !");
    else if (s.connection == PrinterSettings::Connection::Network && s.host.isEmpty())
        missing = QStringLiteral("Fiş yazıcısının ağ adresini giriniz !");
    else if (s.connection == PrinterSettings::Connection::Queue && s.queue.isEmpty())
        missing = QStringLiteral("Fiş yazıcısının kuyruk adını giriniz !");
    if (!missing.isEmpty()) {
        ui::MessageService::warning(missing, this);
        return false;
    }
    if (!s.save()) {
        // The message names the file that could not be written.
        ui::MessageService::warning(QStringLiteral("Fiş yazıcısı ayarları kaydedilemedi:\n") + PrinterSettings::defaultFile(), this);
        return false;
    }
    return true;
}

// Uses the page's current values, so a code page can be tried before it is saved.
void PrinterSettingsPage::bt_test_sayfasiClick()
{
    const PrinterSettings s = current();
    if (!s.configured()) {
        ui::MessageService::warning(QStringLiteral("Önce yazıcının bağlantısını seçiniz."), this);
        return;
    }
    if (ReceiptPrinter::printTestPage(s, this))
        ui::MessageService::info(QStringLiteral("Test sayfası yazıcıya gönderildi. Türkçe harfleri doğru basılan kod sayfasını seçiniz."), this);
}

} // namespace pos

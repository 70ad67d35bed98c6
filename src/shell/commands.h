#pragma once
#include "store/newdocument.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Every command of the main window, what it needs (rights, a new document or card) and which
// window it opens. Windows are not linked in here: each window registers a factory for its
// Window entry, and a command whose window has no factory yet does nothing at all, so it can
// never leave a half-started document behind.
namespace shell {

enum class Window {
    CariKart, CariFis, CariListe, CariFisListe, CariHareket, CariBakiye,
    StokKart, DepoTanim, StokFis, DepoTransfer, BarkodYazdir, FiyatGuncelle,
    StokListe, StokFisListe, StokHareket, StokDurum,
    Irsaliye, IrsaliyeListe,
    Fatura, FaturaListe, FaturaSatirListe,
    HizliSatis, FiyatGor, GunSonu, SatisRaporu,
    KasaTanim, KasaFis, KasaFisListe, KasaHareket, KasaBakiye,
    Siparis, SiparisListe, SiparisIzleme,
    Raporlar, Hatirlatici, Ayarlar,
    UrunGrubu, Kur, OzelBarkod, Kullanicilar, SirketBilgileri, IslemGecmisi,
    Hakkinda,
};

enum class Cmd {
    // Cariler
    HesapTanimla, BorcDekontu, AlacakDekontu, Tahsilat, Odeme, AcilisBorc, AcilisAlacak, DevirBorc, DevirAlacak,
    CariVirman, CariHesapListesi, CariFisListesi, CariHareketListesi, CariBakiyeListesi,
    // Ürünler
    UrunTanimla, DepoTanimla, StokGirisFisi, StokCikisFisi, SayimFazlasi, SayimEksigi, FireFisi, SarfFisi,
    UretimdenGiris, StokAcilisFisi, StokDevirFisi, DepoTransferFisi, BarkodYazdir, HizliFiyatDegisiklik,
    UrunListesi, UrunFisListesi, UrunHareketListesi, UrunDurumListesi,
    // İrsaliye
    AlisIrsaliyesi, SatisIrsaliyesi, AlisIadeIrsaliyesi, SatisIadeIrsaliyesi, IrsaliyeListesi,
    // Fatura-Fiş
    AlisFatura, SatisFatura, AlisIadeFatura, SatisIadeFatura, FaturaListesi, FaturaSatirListesi,
    // Hızlı Satış
    HizliSatis, HizliSatisIade, FiyatGor, GunSonuOzetRapor, SatisDokumu, GunlukSatisRaporu,
    GunlukSatisDetayliRapor, KarZararAnalizi, KarZararCari, KarZararCariDetayli, GenelRapor,
    // Kasa
    KasaTanimla, CaridenTahsilat, CariyeOdeme, DigerTahsilat, DigerOdeme, DevirGelir, DevirGider, AcilisGelir,
    AcilisGider, KasaVirman, KasaFisListesi, KasaHareketListesi, KasaBakiyeListesi,
    // Sipariş
    VerilenSiparis, AlinanSiparis, SiparisListesi, UrunBazindaSiparisIzleme,
    // buttons without a menu
    Raporlar, Hatirlatici, Ayarlar,
    // Tanımlar
    UrunGrubu, GunlukKurGirisi, OzelBarkodTanimlari, Kullanicilar, SirketBilgilerim, IslemGecmisi,
    // Yardım
    Hakkinda, WebSayfasi, EMailGonder, ProgramKlasoru,
    // toolbar, right
    Cikis,
    // only in the menu bar that is never shown
    ToptanSatisIrsaliyesi, ToptanSatisIadeIrsaliyesi, ToptanSatisFaturasi, ToptanSatisIadeFaturasi,
};

// The toolbar buttons, left to right; Gizli is the menu bar that is never shown.
enum class Button {
    Cariler, Urunler, Irsaliye, Fatura, HizliSatis, Kasa, Siparis, Raporlar, Hatirlatici, Ayarlar, Tanimlar,
    Yardim, Cikis, Gizli,
};

enum class Action {
    OpenWindow, // show the window
    Document,   // write a new document header, then show its editor
    QuickSale,  // write a new quick sale (or return), then show the quick-sale window
    Card,       // write an empty card row, then show the card
    Builtin,    // handled by the main window itself (links, folder, exit)
};

struct CommandDef {
    CommandDef(Cmd c, const char* name, const QString& text, Button b, Action a, Window w)
        : cmd(c), objectName(name), caption(text), button(b), action(a), window(w)
    {
    }

    Cmd cmd;
    const char* objectName; // of the QAction
    QString caption;        // menu text, exactly as shown
    Button button;
    Action action;
    Window window;
    bool adminOnly = false; // needs YONETICI = "True"
    bool instanceCheck = true;
    std::optional<store::DocumentKind> document;
    bool iade = false;                // quick-sale return
    store::CardTable card = store::CardTable::Stok;
    int mode = 0;                     // report mode of the sales report window
    bool separatorBefore = false;
};

struct ButtonDef {
    Button button;
    const char* objectName;
    QString caption;
    bool adminOnly;   // button, arrow and every command in its menu
    bool hasMenu;
    // Cmd the button runs when it has no menu.
    std::optional<Cmd> cmd;
};

const QList<CommandDef>& commandTable();
const CommandDef& command(Cmd cmd);
const QList<ButtonDef>& buttonTable();
const ButtonDef& button(Button b);
// The button whose menu holds the command; the hidden wholesale commands belong with their
// dispatch-note and invoice neighbours.
Button homeButton(const CommandDef& def);
// The command needs the administrator right: marked itself, or in the menu of a button that does.
bool needsAdministrator(Cmd cmd);

// What a window factory gets when its command runs.
struct CommandContext {
    Cmd command;
    QWidget* mainWindow = nullptr;
    int mode = 0;                                 // sales report mode (1..7)
    std::optional<store::NewDocument> document;   // document and quick-sale commands: the header just written
    std::optional<store::DocumentKind> kind;      // document commands of a window that starts its own document
    std::optional<store::NewCard> card;           // "Hesap Tanımla", "Ürün Tanımla"
    bool atStartup = false;                       // opened by the start-up after login
};

struct WindowFactory {
    // Whether the window's one instance exists; the command then does nothing. May stay empty
    // for windows without an instance reference.
    std::function<bool()> isOpen;
    // Creates and shows the window: modal windows return when closed.
    std::function<void(const CommandContext&)> open;
    // The window writes the new document itself, in a transaction of its own (ctx.kind); the
    // main window then writes nothing before opening it.
    bool startsOwnDocument = false;
};

// Later windows register here (see docs/shell.md). Registering again replaces the factory.
void registerWindow(Window window, WindowFactory factory);
void unregisterWindow(Window window);
const WindowFactory* windowFactory(Window window);
// The shell's own windows (settings, users, companies, about); registered until replaced.
void registerShellWindows();

// The usual isOpen: the window class's one-instance reference (static ui::WindowRef instance).
template <class W>
std::function<bool()> instanceOf()
{
    return [] { return bool(W::instance); };
}

} // namespace shell

/*
 * Builds the fixed list of main-window commands from small helper constructors that set each
 * CommandDef's action, window, document kind and flags, and finds commands and buttons in their
 * tables by linear search. Window factories live in a function-local hash that fills itself with
 * the shell's own windows on first access, so any later registerWindow call inserts after those
 * defaults and replaces them for the same Window. windowFactory turns that hash into an optional
 * pointer for the caller. needsAdministrator joins a command's own admin flag with that of the
 * button whose menu holds it, and homeButton gives the hidden menu bar's commands a visible home
 * for that check.
 */
#include "shell/commands.h"

#include "reports/raporlar.h"

#include "shell/donem_kilidi.h"
#include "shell/firma.h"
#include "shell/hakkinda.h"
#include "shell/kullanici.h"
#include "shell/kur.h"
#include "shell/tanimlar.h"
#include "shell/uyari_ayarlari.h"
#include "store/codes.h"
#include "ui/windows.h"

#include <QHash>

namespace shell {

namespace {

using store::DocumentTable;

// Plain "show this window" command; the caption is read as UTF-8 because the literals carry
// Turkish letters such as "ı" and "Ş".
CommandDef win(Cmd c, const char* name, const char* caption, Button b, Window w)
{
    return CommandDef(c, name, QString::fromUtf8(caption), b, Action::OpenWindow, w);
}

// Document command: the DocumentKind pairs the table with its type code, e.g.
// DocumentTable::CariFis with CariFisTipi::Tahsilat, so one window (Window::CariFis) serves every
// type of that table.
CommandDef doc(Cmd c, const char* name, const char* caption, Button b, Window w, DocumentTable t, int tipi)
{
    CommandDef d(c, name, QString::fromUtf8(caption), b, Action::Document, w);
    d.document = store::DocumentKind{t, tipi};
    return d;
}

// Takes and returns by value, so the flag helpers nest around a constructor, as in
// noInstanceCheck(admin(win(...))), and each one changes only its own copy.
CommandDef admin(CommandDef d)
{
    d.adminOnly = true;
    return d;
}

// Clears instanceCheck, which CommandDef sets true by default; only "Fiyat Gör" and "Hatırlatıcı"
// use it, and the two card commands clear it directly.
CommandDef noInstanceCheck(CommandDef d)
{
    d.instanceCheck = false;
    return d;
}

// Sets separatorBefore on the entry; ten entries in the table are wrapped this way.
CommandDef separated(CommandDef d)
{
    d.separatorBefore = true;
    return d;
}

CommandDef report(Cmd c, const char* name, const char* caption, int mode)
{
    CommandDef d = admin(win(c, name, caption, Button::HizliSatis, Window::SatisRaporu));
    d.mode = mode;
    return d;
}

// Builtin actions never open a window, but the constructor needs one, so Window::Hakkinda is only
// a filler value here.
CommandDef builtin(Cmd c, const char* name, const char* caption, Button b)
{
    return CommandDef(c, name, QString::fromUtf8(caption), b, Action::Builtin, Window::Hakkinda);
}

// The one-letter constants are the toolbar buttons each entry belongs to, kept short so every row
// of the list fits on one line; G is the hidden menu bar.
QList<CommandDef> buildCommands()
{
    using namespace codes;
    const auto B = Button::Cariler;
    const auto U = Button::Urunler;
    const auto I = Button::Irsaliye;
    const auto F = Button::Fatura;
    const auto H = Button::HizliSatis;
    const auto K = Button::Kasa;
    const auto S = Button::Siparis;
    const auto T = Button::Tanimlar;
    const auto Y = Button::Yardim;
    const auto G = Button::Gizli;

    // Card commands set their card table and switch instanceCheck off; urun's card would already
    // default to Stok, but it is set explicitly like hesap's.
    CommandDef hesap(Cmd::HesapTanimla, "mi_hesap_tanimla", QStringLiteral("Hesap Tanımla"), B, Action::Card,
                     Window::CariKart);
    hesap.card = store::CardTable::Cari;
    hesap.instanceCheck = false;
    CommandDef urun(Cmd::UrunTanimla, "mi_urun_tanimla", QStringLiteral("Ürün Tanımla"), U, Action::Card,
                    Window::StokKart);
    urun.card = store::CardTable::Stok;
    urun.instanceCheck = false;
    CommandDef hizli(Cmd::HizliSatis, "mi_hizli_satis", QStringLiteral("Hızlı Satış "), H, Action::QuickSale,
                     Window::HizliSatis);
    // Same action and window as the plain quick sale; only iade = true marks the return, so the
    // quick-sale path must read that flag to tell them apart.
    CommandDef hizliIade(Cmd::HizliSatisIade, "mi_hizli_satis_iade", QStringLiteral("Hızlı Satış İade"), H,
                         Action::QuickSale, Window::HizliSatis);
    hizliIade.iade = true;

    // The four wholesale entries at the end sit on the hidden button G; homeButton moves them
    // under Fatura or İrsaliye whenever a visible button is needed.
    return {
        hesap,
        separated(doc(Cmd::BorcDekontu, "mi_borc_dekontu", "Borç Dekontu", B, Window::CariFis, DocumentTable::CariFis, CariFisTipi::BorcDekontu)),
        doc(Cmd::AlacakDekontu, "mi_alacak_dekontu", "Alacak Dekontu", B, Window::CariFis, DocumentTable::CariFis, CariFisTipi::AlacakDekontu),
        doc(Cmd::Tahsilat, "mi_tahsilat", "Tahsilat", B, Window::CariFis, DocumentTable::CariFis, CariFisTipi::Tahsilat),
        doc(Cmd::Odeme, "mi_odeme", "Ödeme", B, Window::CariFis, DocumentTable::CariFis, CariFisTipi::Odeme),
        doc(Cmd::AcilisBorc, "mi_acilis_borc", "Açılış Borç", B, Window::CariFis, DocumentTable::CariFis, CariFisTipi::AcilisBorc),
        doc(Cmd::AcilisAlacak, "mi_acilis_alacak", "Açılış Alacak", B, Window::CariFis, DocumentTable::CariFis, CariFisTipi::AcilisAlacak),
        doc(Cmd::DevirBorc, "mi_devir_borc", "Devir Borç", B, Window::CariFis, DocumentTable::CariFis, CariFisTipi::DevirBorc),
        doc(Cmd::DevirAlacak, "mi_devir_alacak", "Devir Alacak ", B, Window::CariFis, DocumentTable::CariFis, CariFisTipi::DevirAlacak),
        doc(Cmd::CariVirman, "mi_cari_virman", "Cari Virman", B, Window::CariFis, DocumentTable::CariFis, CariFisTipi::CariVirman),
        separated(win(Cmd::CariHesapListesi, "mi_cari_hesap_listesi", "Cari Hesap Listesi", B, Window::CariListe)),
        win(Cmd::CariFisListesi, "mi_cari_fis_listesi", "Cari Fiş Listesi", B, Window::CariFisListe),
        win(Cmd::CariHareketListesi, "mi_cari_hareket_listesi", "Cari Hareket Listesi", B, Window::CariHareket),
        win(Cmd::CariBakiyeListesi, "mi_cari_bakiye_listesi", "Cari Bakiye Listesi", B, Window::CariBakiye),

        urun,
        win(Cmd::DepoTanimla, "mi_depo_tanimla", "Depo Tanımla", U, Window::DepoTanim),
        separated(doc(Cmd::StokGirisFisi, "mi_stok_giris_fisi", "Stok Giriş Fişi", U, Window::StokFis, DocumentTable::StokFis, StokFisTipi::StokGiris)),
        doc(Cmd::StokCikisFisi, "mi_stok_cikis_fisi", "Stok Çıkış Fişi", U, Window::StokFis, DocumentTable::StokFis, StokFisTipi::StokCikis),
        doc(Cmd::SayimFazlasi, "mi_sayim_fazlasi", "Sayım Fazlası", U, Window::StokFis, DocumentTable::StokFis, StokFisTipi::SayimFazlasi),
        doc(Cmd::SayimEksigi, "mi_sayim_eksigi", "Sayım Eksiği", U, Window::StokFis, DocumentTable::StokFis, StokFisTipi::SayimEksigi),
        doc(Cmd::FireFisi, "mi_fire_fisi", "Fire Fişi", U, Window::StokFis, DocumentTable::StokFis, StokFisTipi::Fire),
        doc(Cmd::SarfFisi, "mi_sarf_fisi", "Sarf Fişi", U, Window::StokFis, DocumentTable::StokFis, StokFisTipi::Sarf),
        doc(Cmd::UretimdenGiris, "mi_uretimden_giris", "Üretimden Giriş", U, Window::StokFis, DocumentTable::StokFis, StokFisTipi::UretimdenGiris),
        doc(Cmd::StokAcilisFisi, "mi_stok_acilis_fisi", "Stok Açılış Fişi", U, Window::StokFis, DocumentTable::StokFis, StokFisTipi::StokAcilis),
        doc(Cmd::StokDevirFisi, "mi_stok_devir_fisi", "Stok Devir Fişi", U, Window::StokFis, DocumentTable::StokFis, StokFisTipi::StokDevir),
        doc(Cmd::DepoTransferFisi, "mi_depo_transfer_fisi", "Depo Transfer Fişi", U, Window::DepoTransfer, DocumentTable::StokFis, StokFisTipi::DepoTransfer),
        separated(win(Cmd::BarkodYazdir, "mi_barkod_yazdir", "Barkod Yazdır", U, Window::BarkodYazdir)),
        win(Cmd::HizliFiyatDegisiklik, "mi_hizli_fiyat_degisiklik", "Hızlı Fiyat Değişiklik", U, Window::FiyatGuncelle),
        separated(win(Cmd::UrunListesi, "mi_urun_listesi", "Ürün Listesi", U, Window::StokListe)),
        win(Cmd::UrunFisListesi, "mi_urun_fis_listesi", "Ürün Fiş Listesi", U, Window::StokFisListe),
        win(Cmd::UrunHareketListesi, "mi_urun_hareket_listesi", "Ürün Hareket Listesi", U, Window::StokHareket),
        win(Cmd::UrunDurumListesi, "mi_urun_durum_listesi", "Ürün Durum Listesi", U, Window::StokDurum),

        doc(Cmd::AlisIrsaliyesi, "mi_alis_irsaliyesi", "Alış İrsaliyesi", I, Window::Irsaliye, DocumentTable::Irsaliye, Tipi::AlisIrsaliye),
        doc(Cmd::SatisIrsaliyesi, "mi_satis_irsaliyesi", "Satış İrsaliyesi", I, Window::Irsaliye, DocumentTable::Irsaliye, Tipi::SatisIrsaliye),
        doc(Cmd::AlisIadeIrsaliyesi, "mi_alis_iade_irsaliyesi", "Alış İade İrsaliyesi", I, Window::Irsaliye, DocumentTable::Irsaliye, Tipi::AlisIadeIrsaliye),
        doc(Cmd::SatisIadeIrsaliyesi, "mi_satis_iade_irsaliyesi", "Satış İade İrsaliyesi", I, Window::Irsaliye, DocumentTable::Irsaliye, Tipi::SatisIadeIrsaliye),
        separated(win(Cmd::IrsaliyeListesi, "mi_irsaliye_listesi", "İrsaliye Listesi", I, Window::IrsaliyeListe)),

        doc(Cmd::AlisFatura, "mi_alis_fatura", "Alış (Fatura-Fiş)", F, Window::Fatura, DocumentTable::Fatura, Tipi::AlisFatura),
        doc(Cmd::SatisFatura, "mi_satis_fatura", "Satış (Fatura-Fiş)", F, Window::Fatura, DocumentTable::Fatura, Tipi::SatisFatura),
        doc(Cmd::AlisIadeFatura, "mi_alis_iade_fatura", "Alış İade (Fatura-Fiş)", F, Window::Fatura, DocumentTable::Fatura, Tipi::AlisIadeFatura),
        doc(Cmd::SatisIadeFatura, "mi_satis_iade_fatura", "Satış İade (Fatura-Fiş)", F, Window::Fatura, DocumentTable::Fatura, Tipi::SatisIadeFatura),
        separated(win(Cmd::FaturaListesi, "mi_fatura_listesi", "Fatura-Fiş Listesi", F, Window::FaturaListe)),
        win(Cmd::FaturaSatirListesi, "mi_fatura_satir_listesi", "Fatura-Fiş Satır Listesi", F, Window::FaturaSatirListe),

        hizli,
        hizliIade,
        noInstanceCheck(win(Cmd::FiyatGor, "mi_fiyat_gor", "Fiyat Gör", H, Window::FiyatGor)),
        separated(admin(win(Cmd::GunSonuOzetRapor, "mi_gun_sonu_ozet_rapor", "Gün Sonu Özet Rapor", H, Window::GunSonu))),
        report(Cmd::SatisDokumu, "mi_satis_dokumu", "Satış Dökümü", 3),
        report(Cmd::GunlukSatisRaporu, "mi_gunluk_satis_raporu", "Günlük Satış Raporu", 1),
        report(Cmd::GunlukSatisDetayliRapor, "mi_gunluk_satis_detayli_rapor", "Günlük Satış Detaylı Rapor", 2),
        report(Cmd::KarZararAnalizi, "mi_kar_zarar_analizi", "Kar/Zarar Analizi", 4),
        report(Cmd::KarZararCari, "mi_kar_zarar_cari", "Kar/Zarar Analizi (Cari Hesap)", 5),
        report(Cmd::KarZararCariDetayli, "mi_kar_zarar_cari_detayli", "Kar/Zarar Analizi (Cari Hesap Detaylı)", 6),
        report(Cmd::GenelRapor, "mi_genel_rapor", "Genel Rapor", 7),

        win(Cmd::KasaTanimla, "mi_kasa_tanimla", "Kasa Tanımla", K, Window::KasaTanim),
        separated(doc(Cmd::CaridenTahsilat, "mi_cariden_tahsilat", "Cariden Tahsilat", K, Window::KasaFis, DocumentTable::KasaFis, KasaFisTipi::CaridenTahsilat)),
        doc(Cmd::CariyeOdeme, "mi_cariye_odeme", "Cariye Ödeme", K, Window::KasaFis, DocumentTable::KasaFis, KasaFisTipi::CariyeOdeme),
        doc(Cmd::DigerTahsilat, "mi_diger_tahsilat", "Diğer Tahsilat", K, Window::KasaFis, DocumentTable::KasaFis, KasaFisTipi::DigerTahsilat),
        doc(Cmd::DigerOdeme, "mi_diger_odeme", "Diğer Ödeme", K, Window::KasaFis, DocumentTable::KasaFis, KasaFisTipi::DigerOdeme),
        doc(Cmd::DevirGelir, "mi_devir_gelir", "Devir Gelir", K, Window::KasaFis, DocumentTable::KasaFis, KasaFisTipi::DevirGelir),
        doc(Cmd::DevirGider, "mi_devir_gider", "Devir Gider", K, Window::KasaFis, DocumentTable::KasaFis, KasaFisTipi::DevirGider),
        doc(Cmd::AcilisGelir, "mi_acilis_gelir", "Açılış Gelir", K, Window::KasaFis, DocumentTable::KasaFis, KasaFisTipi::AcilisGelir),
        doc(Cmd::AcilisGider, "mi_acilis_gider", "Açılış Gider", K, Window::KasaFis, DocumentTable::KasaFis, KasaFisTipi::AcilisGider),
        doc(Cmd::KasaVirman, "mi_kasa_virman", "Kasa Virman", K, Window::KasaFis, DocumentTable::KasaFis, KasaFisTipi::KasaVirman),
        separated(win(Cmd::KasaFisListesi, "mi_kasa_fis_listesi", "Kasa Fiş Listesi", K, Window::KasaFisListe)),
        win(Cmd::KasaHareketListesi, "mi_kasa_hareket_listesi", "Kasa Hareket Listesi", K, Window::KasaHareket),
        win(Cmd::KasaBakiyeListesi, "mi_kasa_bakiye_listesi", "Kasa Bakiye Listesi", K, Window::KasaBakiye),

        doc(Cmd::VerilenSiparis, "mi_verilen_siparis", "Verilen Sipariş", S, Window::Siparis, DocumentTable::Siparis, Tipi::VerilenSiparis),
        doc(Cmd::AlinanSiparis, "mi_alinan_siparis", "Alınan Sipariş", S, Window::Siparis, DocumentTable::Siparis, Tipi::AlinanSiparis),
        separated(win(Cmd::SiparisListesi, "mi_siparis_listesi", "Sipariş Listesi", S, Window::SiparisListe)),
        win(Cmd::UrunBazindaSiparisIzleme, "mi_urun_bazinda_siparis_izleme", "Ürün Bazında Sipariş İzleme", S, Window::SiparisIzleme),

        admin(win(Cmd::Raporlar, "mi_raporlar", "Raporlar", Button::Raporlar, Window::Raporlar)),
        noInstanceCheck(admin(win(Cmd::Hatirlatici, "mi_hatirlatici", "Hatırlatıcı", Button::Hatirlatici, Window::Hatirlatici))),
        admin(win(Cmd::Ayarlar, "mi_ayarlar", "Ayarlar", Button::Ayarlar, Window::Ayarlar)),

        win(Cmd::UrunGrubu, "mi_urun_grubu", "Ürün Grubu", T, Window::UrunGrubu),
        win(Cmd::GunlukKurGirisi, "mi_gunluk_kur_girisi", "Günlük Kur Girişi", T, Window::Kur),
        win(Cmd::OzelBarkodTanimlari, "mi_ozel_barkod_tanimlari", "Özel Barkod Tanımları", T, Window::OzelBarkod),
        separated(admin(win(Cmd::Kullanicilar, "mi_kullanicilar", "Kullanıcılar", T, Window::Kullanicilar))),
        admin(win(Cmd::SirketBilgilerim, "mi_sirket_bilgilerim", "Şirket Bilgilerim", T, Window::SirketBilgileri)),
        admin(win(Cmd::IslemGecmisi, "mi_islem_gecmisi", "İşlem Geçmişi", T, Window::IslemGecmisi)),

        win(Cmd::Hakkinda, "mi_hakkinda", "Hakkında", Y, Window::Hakkinda),
        separated(builtin(Cmd::WebSayfasi, "mi_web_sayfasi", "ZELKA Yazılım Web Sayfası ...", Y)),
        builtin(Cmd::EMailGonder, "mi_email_gonder", "ZELKA Yazılım'a E-Mail Gönder ...", Y),
        separated(builtin(Cmd::ProgramKlasoru, "mi_program_klasoru", "Programın Çalıştığı Klasör", Y)),

        builtin(Cmd::Cikis, "mi_cikis", "Programdan Çıkış", Button::Cikis),

        doc(Cmd::ToptanSatisIrsaliyesi, "mi_toptan_satis_irsaliyesi", "Toptan Satış İrsaliyesi", G, Window::Irsaliye, DocumentTable::Irsaliye, Tipi::ToptanSatisIrsaliye),
        doc(Cmd::ToptanSatisIadeIrsaliyesi, "mi_toptan_satis_iade_irsaliyesi", "Toptan Satış İade İrsaliyesi", G, Window::Irsaliye, DocumentTable::Irsaliye, Tipi::ToptanSatisIadeIrsaliye),
        doc(Cmd::ToptanSatisFaturasi, "mi_toptan_satis_faturasi", "Toptan Satış Faturası", G, Window::Fatura, DocumentTable::Fatura, Tipi::ToptanSatisFatura),
        doc(Cmd::ToptanSatisIadeFaturasi, "mi_toptan_satis_iade_faturasi", "Toptan Satış İade Faturası", G, Window::Fatura, DocumentTable::Fatura, Tipi::ToptanSatisIadeFatura),
    };
}

// Seeds itself lazily so the shell defaults are always in place before any other registration.
// seeded is set before registerShellWindows runs because that call re-enters factories() through
// registerWindow; the static table is already constructed by then, so the nested call just returns
// it instead of seeding again.
QHash<Window, WindowFactory>& factories()
{
    static QHash<Window, WindowFactory> table;
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        registerShellWindows();
    }
    return table;
}

// Factory for a single-instance modal window: isOpen reads W::instance, and open hands
// W::instance.open a lambda that creates W with the main window as parent, then shows the result
// with ui::execModal. ctx is captured by reference, so the lambda must be used before open
// returns.
template <class W>
WindowFactory modalWindow()
{
    WindowFactory f;
    f.isOpen = instanceOf<W>();
    f.open = [](const CommandContext& ctx) {
        W* w = W::instance.open([&] { return new W(ctx.mainWindow); });
        ui::execModal(w);
    };
    return f;
}

} // namespace

// Built once on the first call, as a function-local static; later calls return the same list.
const QList<CommandDef>& commandTable()
{
    static const QList<CommandDef> table = buildCommands();
    return table;
}

// Linear search over the table. A Cmd absent from the table reaches Q_UNREACHABLE, which is
// undefined behaviour rather than an error, so every Cmd passed in must have an entry.
const CommandDef& command(Cmd cmd)
{
    for (const CommandDef& d : commandTable()) {
        if (d.cmd == cmd)
            return d;
    }
    Q_UNREACHABLE();
}

// Fields are button, objectName, caption, adminOnly, hasMenu and the Cmd a menu-less button runs.
// Raporlar, Hatırlatıcı, Ayarlar and Çıkış have no menu and run their own Cmd. Gizli has no row,
// so button(Button::Gizli) would reach Q_UNREACHABLE.
const QList<ButtonDef>& buttonTable()
{
    static const QList<ButtonDef> table = {
        {Button::Cariler, "bt_cariler", QStringLiteral("Cariler"), true, true, {}},
        {Button::Urunler, "bt_urunler", QStringLiteral("Ürünler"), true, true, {}},
        {Button::Irsaliye, "bt_irsaliye", QStringLiteral("İrsaliye"), true, true, {}},
        {Button::Fatura, "bt_fatura", QStringLiteral("Fatura-Fiş"), true, true, {}},
        {Button::HizliSatis, "bt_hizli_satis", QStringLiteral("Hızlı Satış"), false, true, {}},
        {Button::Kasa, "bt_kasa", QStringLiteral("Kasa"), true, true, {}},
        {Button::Siparis, "bt_siparis", QStringLiteral("Sipariş"), false, true, {}},
        {Button::Raporlar, "bt_raporlar", QStringLiteral("Raporlar"), true, false, Cmd::Raporlar},
        {Button::Hatirlatici, "bt_hatirlatici", QStringLiteral("Hatırlatıcı"), true, false, Cmd::Hatirlatici},
        {Button::Ayarlar, "bt_ayarlar", QStringLiteral("Ayarlar"), true, false, Cmd::Ayarlar},
        {Button::Tanimlar, "bt_tanimlar", QStringLiteral("Tanımlar"), true, true, {}},
        {Button::Yardim, "bt_yardim", QStringLiteral("Yardım"), false, true, {}},
        {Button::Cikis, "bt_cikis", QStringLiteral("Programdan Çıkış"), false, false, Cmd::Cikis},
    };
    return table;
}

const ButtonDef& button(Button b)
{
    for (const ButtonDef& d : buttonTable()) {
        if (d.button == b)
            return d;
    }
    Q_UNREACHABLE();
}

// Keeps Gizli away from button(): a hidden command whose document table is Fatura goes to
// Button::Fatura (e.g. ToptanSatisFaturasi), every other one to Button::Irsaliye (e.g.
// ToptanSatisIrsaliyesi).
Button homeButton(const CommandDef& def)
{
    if (def.button != Button::Gizli)
        return def.button;
    return def.document && def.document->table == store::DocumentTable::Fatura ? Button::Fatura : Button::Irsaliye;
}

// Either flag is enough. KasaVirman is not admin-only itself, but the Kasa button is, so it needs
// the right. VerilenSiparis sits under Sipariş, whose adminOnly is false, so it does not.
// ToptanSatisFaturasi resolves to Fatura and needs it.
bool needsAdministrator(Cmd cmd)
{
    const CommandDef& d = command(cmd);
    return d.adminOnly || button(homeButton(d)).adminOnly;
}

// QHash::insert overwrites an existing key, so registering the same Window again replaces the
// earlier factory, including the shell's defaults.
void registerWindow(Window window, WindowFactory factory) { factories().insert(window, std::move(factory)); }

void unregisterWindow(Window window) { factories().remove(window); }

// A factory whose open is empty counts as unregistered, so callers only have to check for null.
// The pointer points into the hash, and a later insert or remove may invalidate it, so it should
// not be kept.
const WindowFactory* windowFactory(Window window)
{
    const auto& table = factories();
    const auto it = table.constFind(window);
    return it == table.constEnd() || !it->open ? nullptr : &*it;
}

// Runs automatically the first time factories() is used; calling it again re-registers the same
// entries and overwrites any replacements. Besides windows it also adds two pages to the settings
// window.
void registerShellWindows()
{
    registerWindow(Window::Ayarlar, modalWindow<TFrm_Tanimlar>());
    addSettingsPage(QStringLiteral("donem_kilidi"),
                    {QStringLiteral("Dönem Kilidi"), [](QWidget* parent) { return new DonemKilidiPage(parent); }});
    registerWarningSettingsPage();
    registerWindow(Window::Kullanicilar, modalWindow<TFrm_Kullanici>());
    registerWindow(Window::SirketBilgileri, modalWindow<TFrm_Firma_Tanimlari>());
    registerWindow(Window::Hakkinda, modalWindow<TFRMHAKKINDA>());
    // The catalogue; its entries open the criteria windows registered by reports::registerWindows.
    registerWindow(Window::Raporlar, modalWindow<TFrm_Raporlar>());
    // Kur is not built through modalWindow: open calls TFrm_Kur::run with the main window and
    // TFrm_Kur::AnaForm, but isOpen still uses the usual instanceOf check.
    registerWindow(Window::Kur, {instanceOf<TFrm_Kur>(),
                                 [](const CommandContext& ctx) { TFrm_Kur::run(ctx.mainWindow, TFrm_Kur::AnaForm); }});
}

} // namespace shell

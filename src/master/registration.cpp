/*
 * Registers each master-data window with the shell as a WindowFactory pair. The first member is an
 * instance lookup; only lists supply one (shell::instanceOf), while cards and dialogs pass an
 * empty value. The second member is a launcher that receives the command context. Cards are built
 * in New mode on the main window and run modally. Lists and dialogs go through their static
 * open().
 */
#include "registration.h"

#include "cari_kart.h"
#include "cari_liste.h"
#include "grup.h"
#include "shell/commands.h"
#include "stok_kart.h"
#include "stok_liste.h"
#include "tanim.h"

namespace master {

namespace {

// The main window has already written the card's empty row; the card opens on it as new.
template <class Card>
shell::WindowFactory card()
{
    return {{}, [](const shell::CommandContext& ctx) {
                // The card is a local object, so it exists only while exec() runs.
                Card w(CardMode::New, ctx.mainWindow);
                w.exec();
            }};
}

template <class List>
shell::WindowFactory list()
{
    return {shell::instanceOf<List>(), [](const shell::CommandContext& ctx) { List::open(ctx.mainWindow); }};
}

template <class Dialog>
shell::WindowFactory dialog()
{
    return {{}, [](const shell::CommandContext& ctx) { Dialog::open(ctx.mainWindow); }};
}

} // namespace

void registerWindows()
{
    shell::registerWindow(shell::Window::StokKart, card<TFrm_Stok_Kart>());
    shell::registerWindow(shell::Window::CariKart, card<TFrm_Cari_Kart>());
    shell::registerWindow(shell::Window::StokListe, list<TFrm_Stok_Liste>());
    shell::registerWindow(shell::Window::CariListe, list<TFrm_Cari_Liste>());
    shell::registerWindow(shell::Window::DepoTanim, dialog<TFrm_Depo>());
    shell::registerWindow(shell::Window::KasaTanim, dialog<TFrm_Kasa_Kart>());
    shell::registerWindow(shell::Window::UrunGrubu, dialog<TFrm_Stok_Grup>());
}

} // namespace master

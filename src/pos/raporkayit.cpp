#include "pos/raporkayit.h"

#include "pos/gunsonu.h"
#include "pos/hsatis_rapor1.h"
#include "shell/commands.h"

namespace pos {

void registerReportWindows()
{
    shell::registerWindow(shell::Window::GunSonu, {{}, [](const shell::CommandContext& ctx) {
                              TFrm_GunSonu w(ctx.mainWindow);
                              w.exec();
                          }});
    // One window for the seven menu items; the item's mode is the report kind, which the
    // window forgets when it closes.
    shell::registerWindow(shell::Window::SatisRaporu, {{}, [](const shell::CommandContext& ctx) {
                              TFrm_HSatis_Rapor1 w(ctx.mode, ctx.mainWindow);
                              w.exec();
                          }});
}

} // namespace pos

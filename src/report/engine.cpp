/*
 * Connects a template, the bound data sources and the output paths. load or setTemplate supplies
 * the template and bind fills the source registry. Each output call renders a Document through
 * report::render and hands it to a preview dialog, a printer or a PDF file, while design opens the
 * designer instead. Failures go through fail, which stores the message and returns false so call
 * sites can return it directly. A Consume guard in render, print and design clears the registry
 * when the call ends, whether it succeeds or not.
 */
#include "report/engine.h"

#include "report/designer.h"
#include "report/previewdialog.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {
// Unbinds on every way out of an output call.
struct Consume {
    SourceRegistry& sources;
    ~Consume() { sources.clear(); }
};
} // namespace

bool Engine::fail(const QString& message)
{
    error_ = message;
    return false;
}

bool Engine::load(const QString& path)
{
    error_.clear();
    loaded_ = false;
    // The old template is dropped before loading, so a failed load leaves an empty template and
    // loaded_ false rather than the previous template.
    template_ = Template{};
    path_ = path;
    QString error;
    if (!template_.load(path, &error))
        return fail(error);
    loaded_ = true;
    return true;
}

void Engine::setTemplate(const Template& tpl, const QString& path)
{
    template_ = tpl;
    path_ = path;
    loaded_ = true;
    error_.clear();
}

bool Engine::requireTemplate()
{
    if (loaded_)
        return true;
    // A message left by a failed load is kept, since it says more than the generic one.
    if (error_.isEmpty())
        error_ = QStringLiteral("Rapor şablonu yüklenmedi.");
    return false;
}

RenderOptions Engine::options() const
{
    RenderOptions o;
    o.numbers = numbers_;
    o.variables = variables_;
    // Relative picture paths resolve against the template file's folder; with no path, baseDir
    // stays empty.
    if (!path_.isEmpty())
        o.baseDir = QFileInfo(path_).absolutePath();
    return o;
}

std::optional<Document> Engine::render()
{
    // Declared before the template check so the sources are cleared even when nothing is rendered.
    Consume consume{sources_};
    if (!requireTemplate())
        return std::nullopt;
    warnings_.clear();
    return report::render(template_, sources_, options(), &warnings_);
}

bool Engine::preview(QWidget* parent)
{
    std::optional<Document> doc = render();
    if (!doc)
        return false;
    PreviewDialog dialog(std::move(*doc), parent);
    if (previewErrors_)
        dialog.setErrorHandler(previewErrors_);
    if (previewPrinted_)
        dialog.setPrintedHandler(previewPrinted_);
    dialog.exec();
    return true;
}

bool Engine::print(const QString& printerName)
{
    Consume consume{sources_};
    if (!requireTemplate())
        return false;
    // A name that matches no printer, like a missing default printer, yields a null QPrinterInfo.
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return fail(printerName.isEmpty() ? QStringLiteral("Varsayılan yazıcı bulunamadı.")
                                          : QStringLiteral("Yazıcı bulunamadı: %1").arg(printerName));
    QPrinter printer(info, QPrinter::HighResolution);
    return print(printer);
}

bool Engine::print(QPrinter& printer)
{
    std::optional<Document> doc = render();
    if (!doc)
        return false;
    QString error;
    // fail runs only when printing returns false, and its false result keeps the whole expression
    // false.
    return doc->print(printer, &error) || fail(error);
}

bool Engine::exportPdf(const QString& path)
{
    std::optional<Document> doc = render();
    if (!doc)
        return false;
    QString error;
    return doc->writePdf(path, &error) || fail(error);
}

bool Engine::design(QWidget* parent)
{
    Consume consume{sources_};
    if (path_.isEmpty())
        return fail(QStringLiteral("Rapor şablonu yüklenmedi."));
    Designer designer(parent);
    designer.setSources(sources_);
    designer.setRenderOptions(options());
    designer.setVariableNames(variableNames_);
    if (designerSave_)
        designer.setSaveQuestion(designerSave_);
    // Without a loaded template, for example after a failed load, the designer starts from a blank
    // one under the same path.
    if (loaded_)
        designer.setTemplate(template_, path_);
    else
        designer.setTemplate(Template::blank(), path_);
    designer.exec();
    // What was saved is what prints next.
    if (designer.isSaved())
        setTemplate(designer.reportTemplate(), path_);
    return true;
}

} // namespace report

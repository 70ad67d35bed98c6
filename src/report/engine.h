#pragma once
#include "report/datasource.h"
#include "report/document.h"
#include "report/model.h"
#include "ui/messageservice.h"

#include <optional>

class QPrinter;
class QWidget;

namespace report {

// What a window talks to when it prints:
//   engine.bind("R1", header); engine.bind("R2", lines);
//   if (!engine.load(dir + "Rapor/RpF3.fr3") || !engine.preview(this))
//       messages.warning(engine.lastError());
// Every output (render, preview, print, exportPdf, design) unbinds all sources when it
// is done, so rows bound for one printout can never show up in the next one.
// Failures return false and leave a Turkish text in lastError(); the engine never
// shows a message box of its own.
class Engine {
public:
    void bind(const QString& name, std::shared_ptr<DataSource> source) { sources_.bind(name, std::move(source)); }
    void clearSources() { sources_.clear(); }
    const SourceRegistry& sources() const { return sources_; }

    // Asked for every [name] that is neither a field nor a built-in; the program
    // compares names without regard to case. Asked once per name and printout.
    void setVariableResolver(VariableResolver resolver) { variables_ = std::move(resolver); }
    // Variable names the designer offers in its field list.
    void setVariableNames(const QStringList& names) { variableNames_ = names; }
    void setMoneyDecimals(int decimals) { numbers_.money = std::clamp(decimals, 0, 6); }
    void setQuantityDecimals(int decimals) { numbers_.quantity = std::clamp(decimals, 0, 6); }
    NumberFormats numberFormats() const { return numbers_; }

    // Replaces the loaded template; on failure nothing stays loaded.
    bool load(const QString& path);
    void setTemplate(const Template& tpl, const QString& path = {});
    bool isLoaded() const { return loaded_; }
    const Template& reportTemplate() const { return template_; }
    QString templatePath() const { return path_; }

    std::optional<Document> render();
    bool preview(QWidget* parent = nullptr);
    // Straight to a printer without a dialog; empty name = the system's default printer.
    bool print(const QString& printerName = {});
    bool print(QPrinter& printer);
    bool exportPdf(const QString& path);
    // Opens the designer on the loaded template (or on an empty one for a missing
    // file, which saving then creates).
    bool design(QWidget* parent = nullptr);

    // Print and export failures inside the preview window go here (default: a warning box).
    void setPreviewErrorHandler(std::function<void(const QString&)> handler) { previewErrors_ = std::move(handler); }
    // Told when the preview printed its document without error (see PreviewDialog::setPrintedHandler).
    void setPreviewPrintedHandler(std::function<void()> handler) { previewPrinted_ = std::move(handler); }
    // The designer's "save changes?" question on closing (see Designer::setSaveQuestion).
    void setDesignerSaveQuestion(std::function<ui::MessageButton(const QString&)> ask) { designerSave_ = std::move(ask); }

    QString lastError() const { return error_; }
    // Expressions that did not parse in the last render; they print empty.
    QStringList warnings() const { return warnings_; }

    RenderOptions options() const;

private:
    bool fail(const QString& message);
    bool requireTemplate();

    SourceRegistry sources_;
    VariableResolver variables_;
    QStringList variableNames_;
    NumberFormats numbers_;
    Template template_;
    QString path_;
    bool loaded_ = false;
    QString error_;
    QStringList warnings_;
    std::function<void(const QString&)> previewErrors_;
    std::function<void()> previewPrinted_;
    std::function<ui::MessageButton(const QString&)> designerSave_;
};

} // namespace report

#pragma once
#include "report/engine.h"
#include "reports/datasetsource.h"

#include <QDate>
#include <QList>
#include <QVariantMap>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QWidget;

// The report engine and its named data sources, shared by every window that prints.
//
//   auto* rp = TFrm_DataModule_Rapor::instance();
//   rp->preview("RpF3.fr3", {rp->company(), {"R1", dm->Tbl_Fatura}, {"R2", dm->Tbl_Fatura_Satir}}, this);
//
// Each output binds exactly the sources it is given; a name it does not get reads as empty,
// so one printout never shows rows bound for another. Failures (a missing template, no
// printer) are shown through the message service and nothing is printed.
class TFrm_DataModule_Rapor : public QObject {
    Q_OBJECT
public:
    explicit TFrm_DataModule_Rapor(QObject* parent = nullptr);
    ~TFrm_DataModule_Rapor() override;
    static TFrm_DataModule_Rapor* instance();

    // "F1", "R1".."R5", "Fr_FU", "Fr_FT": the names templates refer to their data by.
    static const QStringList& sourceNames();

    struct Binding {
        QString name;
        std::shared_ptr<report::DataSource> source;
        Binding(QString name, std::shared_ptr<report::DataSource> source);
        Binding(QString name, data::DataSet* dataSet,
                reports::DataSetSource::Rows rows = reports::DataSetSource::AllRows);
    };
    using Bindings = QList<Binding>;

    // "F1": the logged-in company's row of the registry (only that row).
    Binding company() const;
    // "Fr_FT": the settings row, opened when it is not.
    Binding settingsRow() const;

    // Templates live in <program>/Rapor; a relative name ("Rp74.fr3", "Barkod/1.fr3") is
    // looked up there, an absolute path (a template kept in SABLON) is taken as it is.
    QString templateFolder() const;
    void setTemplateFolder(const QString& folder) { m_templateFolder = folder; }
    QString labelFolder() const { return templateFolder() + QStringLiteral("/Barkod"); }
    QString templatePath(const QString& nameOrPath) const;

    // Modal preview (paging, zoom, print, PDF).
    bool preview(const QString& templateName, const Bindings& sources, QWidget* parent = nullptr);
    // Straight to a printer without a dialog; empty name = the default printer.
    bool print(const QString& templateName, const Bindings& sources, const QString& printerName = {},
               QWidget* parent = nullptr);
    // Designer on the template; saving writes the file. A missing file is an error like
    // anywhere else: a new template starts as a copy of an existing one.
    bool design(const QString& templateName, const Bindings& sources, QWidget* parent = nullptr);
    bool exportPdf(const QString& templateName, const Bindings& sources, const QString& pdfPath,
                   QWidget* parent = nullptr);

    report::Engine& engine() { return m_engine; }

    // Values only the caller knows (a receipt's payment and change), answered by name for the
    // next output and forgotten when it ends, whatever its outcome.
    void setOutputVariables(const QVariantMap& values) { m_outputVariables = values; }

    // The engine's question for a variable (any case). Unknown names, and names whose
    // dataset is not open or has no row, answer an invalid QVariant (prints empty).
    QVariant variable(const QString& name) const;
    static const QStringList& variableNames();

    // What an open report window answers for "Baslangic_Tarihi", "Bitis_Tarihi" (its
    // criteria ftarih, etarih) and "Sayfa_Atla" (sayfa_atla; leave it unset where the
    // window has no such choice).
    struct Criteria {
        std::function<QDate()> startDate;
        std::function<QDate()> endDate;
        std::function<QString()> pageBreak;
        // Further variables of the window's own (titles, filters); an invalid answer leaves
        // the name to the rest of the module.
        std::function<QVariant(const QString& name)> other = {};
    };
    // A report window marks itself when it is created and unmarks itself when it closes;
    // a destroyed window counts as unmarked. The latest marked window answers.
    void markReportWindow(QObject* window, Criteria criteria);
    void unmarkReportWindow(QObject* window);
    QObject* markedReportWindow() const;

private:
    enum class Output { Preview, Print, Design, Pdf };
    bool run(Output output, const QString& templateName, const Bindings& sources, const QString& target,
             QWidget* parent);
    const Criteria* criteria() const;

    report::Engine m_engine;
    QString m_templateFolder;
    QList<std::pair<QPointer<QObject>, Criteria>> m_windows;
    QVariantMap m_outputVariables;
};

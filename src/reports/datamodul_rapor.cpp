/*
 * Runs every report output through one engine and answers the engine's variable questions.
 * preview, print, design and exportPdf all go through run(), which clears old sources, sets number
 * decimals, loads the template, binds the given Bindings, produces the output and clears the
 * sources again. During output the engine calls variable(), which draws on the caller's one-shot
 * output variables, the latest marked window's Criteria and amounts in words read from the data
 * module's open datasets.
 */
#include "reports/datamodul_rapor.h"

#include "data/dataset.h"
#include "store/amountwords.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/numberformat.h"
#include "store/settings.h"
#include "ui/messageservice.h"
#include "ui/turkish.h"

#include <QFileInfo>

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that object,
// so instance() returns the most recently constructed module.
TFrm_DataModule_Rapor* g_rapor = nullptr;

// The amount-in-words variables: the dataset and column they write out.
struct AmountVariable {
    const char16_t* name;
    data::DataSet* TFrm_DataModule::*dataSet;
    const char* field;
};

// Each group of three names reads the same column; variable() passes the asked name to
// amountwords::formOfVariable, so the suffix alone picks the wording.
constexpr AmountVariable kAmountVariables[] = {
    {u"Fatura_Yazi", &TFrm_DataModule::Tbl_Fatura, "GENEL_TOPLAM"},
    {u"Fatura_Yazi_DVZ", &TFrm_DataModule::Tbl_Fatura, "GENEL_TOPLAM"},
    {u"Fatura_Yazi_Doviz", &TFrm_DataModule::Tbl_Fatura, "GENEL_TOPLAM"},
    {u"Belge_Yazi", &TFrm_DataModule::Tbl_Cari_Fis, "TUTAR"},
    {u"Belge_Yazi_DVZ", &TFrm_DataModule::Tbl_Cari_Fis, "TUTAR"},
    {u"Belge_Yazi_Doviz", &TFrm_DataModule::Tbl_Cari_Fis, "TUTAR"},
    {u"Kasa_Yazi", &TFrm_DataModule::Tbl_Kasa_Fis, "TUTAR"},
    {u"Kasa_Yazi_DVZ", &TFrm_DataModule::Tbl_Kasa_Fis, "TUTAR"},
    {u"Kasa_Yazi_Doviz", &TFrm_DataModule::Tbl_Kasa_Fis, "TUTAR"},
};

const QString kStart = QStringLiteral("Baslangic_Tarihi");
const QString kEnd = QStringLiteral("Bitis_Tarihi");
const QString kPageBreak = QStringLiteral("Sayfa_Atla");

bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// An unset function and an invalid date both give an empty string, so the template prints nothing
// instead of a date.
QString dateText(const std::function<QDate()>& date)
{
    if (!date)
        return {};
    const QDate d = date();
    return d.isValid() ? ui::formatDate(d) : QString();
}

} // namespace

TFrm_DataModule_Rapor::Binding::Binding(QString n, std::shared_ptr<report::DataSource> s)
    : name(std::move(n)), source(std::move(s))
{
}

// A null dataset gives a null source; run() then binds nothing under that name and the template
// reads it as empty.
TFrm_DataModule_Rapor::Binding::Binding(QString n, data::DataSet* dataSet, reports::DataSetSource::Rows rows)
    : name(std::move(n)), source(dataSet ? std::make_shared<reports::DataSetSource>(dataSet, rows) : nullptr)
{
}

TFrm_DataModule_Rapor::TFrm_DataModule_Rapor(QObject* parent) : QObject(parent)
{
    g_rapor = this;
    m_engine.setVariableResolver([this](const QString& name) { return variable(name); });
    m_engine.setVariableNames(variableNames());
    m_engine.setPreviewErrorHandler([](const QString& text) { ui::MessageService::warning(text); });
}

TFrm_DataModule_Rapor::~TFrm_DataModule_Rapor()
{
    if (g_rapor == this)
        g_rapor = nullptr;
}

TFrm_DataModule_Rapor* TFrm_DataModule_Rapor::instance() { return g_rapor; }

const QStringList& TFrm_DataModule_Rapor::sourceNames()
{
    static const QStringList names{QStringLiteral("F1"), QStringLiteral("R1"),    QStringLiteral("R2"),
                                   QStringLiteral("R3"), QStringLiteral("R4"),    QStringLiteral("R5"),
                                   QStringLiteral("Fr_FU"), QStringLiteral("Fr_FT")};
    return names;
}

TFrm_DataModule_Rapor::Binding TFrm_DataModule_Rapor::company() const
{
    TFrm_DataModule_Firma* firma = TFrm_DataModule_Firma::instance();
    // With CurrentRowOnly the registry's other companies never reach the template; without a firma
    // module the source is null and "F1" reads empty.
    return {QStringLiteral("F1"), firma ? firma->Tbl_Firmalar : nullptr, reports::DataSetSource::CurrentRowOnly};
}

TFrm_DataModule_Rapor::Binding TFrm_DataModule_Rapor::settingsRow() const
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    if (!dm)
        return {QStringLiteral("Fr_FT"), std::shared_ptr<report::DataSource>()};
    // The settings are only opened while the database connection is open; otherwise the dataset is
    // bound as it stands.
    if (dm->IBDatabase->isOpen())
        dm->openSettings();
    return {QStringLiteral("Fr_FT"), dm->Tbl_Tanimlar, reports::DataSetSource::CurrentRowOnly};
}

QString TFrm_DataModule_Rapor::templateFolder() const
{
    return m_templateFolder.isEmpty() ? store::programDir() + QStringLiteral("/Rapor") : m_templateFolder;
}

QString TFrm_DataModule_Rapor::templatePath(const QString& nameOrPath) const
{
    // Example: "Rp70.fr3" becomes "<templateFolder>/Rp70.fr3", while an absolute path comes back
    // unchanged.
    if (QFileInfo(nameOrPath).isAbsolute())
        return nameOrPath;
    QString name = nameOrPath;
    name.replace(u'\\', u'/'); // names written the Windows way ("Barkod\1.fr3")
    return templateFolder() + u'/' + name;
}

bool TFrm_DataModule_Rapor::preview(const QString& templateName, const Bindings& sources, QWidget* parent)
{
    return run(Output::Preview, templateName, sources, {}, parent);
}

bool TFrm_DataModule_Rapor::print(const QString& templateName, const Bindings& sources, const QString& printerName,
                                  QWidget* parent)
{
    return run(Output::Print, templateName, sources, printerName, parent);
}

bool TFrm_DataModule_Rapor::design(const QString& templateName, const Bindings& sources, QWidget* parent)
{
    return run(Output::Design, templateName, sources, {}, parent);
}

bool TFrm_DataModule_Rapor::exportPdf(const QString& templateName, const Bindings& sources, const QString& pdfPath,
                                      QWidget* parent)
{
    return run(Output::Pdf, templateName, sources, pdfPath, parent);
}

bool TFrm_DataModule_Rapor::run(Output output, const QString& templateName, const Bindings& sources,
                                const QString& target, QWidget* parent)
{
    // Clears m_outputVariables on every return from run(), including the early one after a failed
    // load, so values from setOutputVariables serve exactly one output.
    struct ForgetVariables {
        QVariantMap& values;
        ~ForgetVariables() { values.clear(); }
    } forget{m_outputVariables};
    // Whatever an earlier caller bound and never printed goes first.
    m_engine.clearSources();
    // Read from the number formats on every run, so a changed money or quantity format shows in
    // the next report.
    m_engine.setMoneyDecimals(store::NumberFormat::money()->decimals());
    m_engine.setQuantityDecimals(store::NumberFormat::quantity()->decimals());
    if (!m_engine.load(templatePath(templateName))) {
        ui::MessageService::warning(m_engine.lastError(), parent);
        return false;
    }
    for (const Binding& b : sources) {
        Q_ASSERT_X(sourceNames().contains(b.name, Qt::CaseInsensitive), "TFrm_DataModule_Rapor",
                   "templates know only the names of sourceNames()");
        if (b.source)
            m_engine.bind(b.name, b.source);
    }
    bool ok = false;
    switch (output) {
    case Output::Preview: ok = m_engine.preview(parent); break;
    case Output::Print: ok = m_engine.print(target); break;
    case Output::Design: ok = m_engine.design(parent); break;
    case Output::Pdf: ok = m_engine.exportPdf(target); break;
    }
    // Releases the engine's shared pointers to the sources as soon as the output ends, whatever
    // its result.
    m_engine.clearSources();
    if (!ok)
        ui::MessageService::warning(m_engine.lastError(), parent);
    return ok;
}

const QStringList& TFrm_DataModule_Rapor::variableNames()
{
    static const QStringList names = [] {
        // The receipt's payment, given by the payment windows for their printout.
        QStringList n{kStart, kEnd, kPageBreak, QStringLiteral("Odeme_Sekli"), QStringLiteral("Alinan_Para"),
                      QStringLiteral("Para_Ustu")};
        for (const AmountVariable& v : kAmountVariables)
            n << QString::fromUtf16(v.name);
        return n;
    }();
    return names;
}

const TFrm_DataModule_Rapor::Criteria* TFrm_DataModule_Rapor::criteria() const
{
    // Newest entry first, skipping entries whose QPointer went null because the window was
    // destroyed.
    for (auto it = m_windows.crbegin(); it != m_windows.crend(); ++it)
        if (it->first)
            return &it->second;
    return nullptr;
}

QVariant TFrm_DataModule_Rapor::variable(const QString& name) const
{
    // Lookup order: output variables shadow everything, then the window's dates and page break,
    // then amounts in words, then the window's other(). So a caller can override "Bitis_Tarihi" by
    // passing it as an output variable.
    for (auto it = m_outputVariables.cbegin(); it != m_outputVariables.cend(); ++it)
        if (sameName(name, it.key()))
            return it.value();
    // These three names are answered only by a marked window's Criteria; with no marked window
    // they stay invalid and never reach other().
    if (sameName(name, kStart) || sameName(name, kEnd) || sameName(name, kPageBreak)) {
        const Criteria* c = criteria();
        if (!c)
            return {};
        if (sameName(name, kStart))
            return dateText(c->startDate);
        if (sameName(name, kEnd))
            return dateText(c->endDate);
        return c->pageBreak ? QVariant(c->pageBreak()) : QVariant();
    }
    for (const AmountVariable& v : kAmountVariables) {
        if (!sameName(name, QStringView(v.name)))
            continue;
        const TFrm_DataModule* dm = TFrm_DataModule::instance();
        // dm->*v.dataSet reads the member the entry points to, e.g. Tbl_Kasa_Fis for "kasa_yazi",
        // which matches "Kasa_Yazi" ignoring case.
        const data::DataSet* ds = dm ? dm->*v.dataSet : nullptr;
        if (!ds || !ds->isOpen())
            return {};
        const QVariant amount = ds->value(QString::fromLatin1(v.field));
        // A null amount returns an invalid value, not the words for zero.
        if (amount.isNull())
            return {};
        return amountwords::words(*amountwords::formOfVariable(name), amount.toDouble());
    }
    if (const Criteria* c = criteria(); c && c->other)
        return c->other(name);
    return {};
}

void TFrm_DataModule_Rapor::markReportWindow(QObject* window, Criteria criteria)
{
    // Removing first keeps each window in the list once and moves a re-marked window to the end,
    // where it becomes the one that answers.
    unmarkReportWindow(window);
    m_windows.append({QPointer<QObject>(window), std::move(criteria)});
}

void TFrm_DataModule_Rapor::unmarkReportWindow(QObject* window)
{
    // Also drops entries whose window was already destroyed, so dead pointers do not pile up.
    m_windows.removeIf([window](const auto& w) { return !w.first || w.first == window; });
}

QObject* TFrm_DataModule_Rapor::markedReportWindow() const
{
    for (auto it = m_windows.crbegin(); it != m_windows.crend(); ++it)
        if (it->first)
            return it->first;
    return nullptr;
}

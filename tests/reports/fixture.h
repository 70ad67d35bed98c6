#pragma once
// A demo database folder opened the way the program opens it after login: the registry
// resting on the demo company, its company database, and the report data module.
#include "data/query.h"
#include "reports/datamodul_rapor.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/dbbuilder.h"
#include "store/numberformat.h"
#include "store/settings.h"
#include "support/testdb.h"

#include <QTemporaryDir>
#include <memory>

namespace testsupport {

struct ReportFixture {
    QTemporaryDir dir;
    std::unique_ptr<TFrm_DataModule_Firma> firma;
    std::unique_ptr<TFrm_DataModule> dm;
    std::unique_ptr<TFrm_DataModule_Rapor> rp;

    // Throws on failure; call from initTestCase inside a try or let QtTest report it.
    void open()
    {
        testsupport::buildDemoFolder(dir.path(), QStringLiteral("YONETICI"), QStringLiteral("gizli"));
        firma = std::make_unique<TFrm_DataModule_Firma>();
        firma->openRegistry(dir.path());
        firma->Tbl_Firmalar->open();
        firma->Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("DEMO"));
        dm = std::make_unique<TFrm_DataModule>();
        dm->openCompany({store::companyPath(dir.path(), firma->Tbl_Firmalar->value("DATA_YOL").toString()), {}, {}, {}});
        store::NumberFormat::money()->setDecimals(2);
        rp = std::make_unique<TFrm_DataModule_Rapor>();
        rp->setTemplateFolder(QStringLiteral(ROZUZA_SOURCE_DIR "/resources/runtime/Rapor"));
    }
};

// Where a test writes its PDFs: REPORT_KEEP_OUTPUT keeps them for a look, else a temporary folder.
inline QString outputPath(const QTemporaryDir& tmp, const QString& name)
{
    const QString keep = qEnvironmentVariable("REPORT_KEEP_OUTPUT");
    return keep.isEmpty() ? tmp.filePath(name) : keep + u'/' + name;
}

} // namespace testsupport

#pragma once
// Running a criteria window's report the way a user does: fill the boxes of its page, press
// "Raporla", and take the preview's pages as a PDF's text.
#include "modal.h"
#include "report/previewdialog.h"
#include "reports/criteria.h"
#include "ui/dateedit.h"
#include "ui/messageservice.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVariantMap>

namespace testsupport {

// Sets the page's boxes by objectName: a QString for a text box, a QDate for a date, a QVariant
// value for a choice box, a QList<int> (as QVariantList) of codes for the type list.
inline void fillPage(reports::CriteriaWindow& w, const QVariantMap& values)
{
    QWidget* page = w.currentPage();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QWidget* box = page->findChild<QWidget*>(it.key());
        QVERIFY2(box, qPrintable("no box " + it.key() + " on page " + page->objectName()));
        if (auto* d = qobject_cast<ui::DateEdit*>(box))
            d->setDate(it.value().toDate());
        else if (auto* e = qobject_cast<QLineEdit*>(box))
            e->setText(it.value().toString());
        else if (auto* c = qobject_cast<reports::ChoiceBox*>(box))
            c->setValue(it.value());
        else if (auto* t = qobject_cast<reports::TypeCheckList*>(box)) {
            QList<int> codes;
            for (const QVariant& v : it.value().toList())
                codes << v.toInt();
            t->setChosen(codes);
        }
    }
}

// Presses "Raporla" and returns the preview's text (empty when no preview came up; the
// message boxes shown meanwhile land in `answers`).
inline QString runReport(reports::CriteriaWindow& w, const QString& pdfPath)
{
    QString error;
    OnModal<report::PreviewDialog> preview([&](report::PreviewDialog* d) {
        d->exportPdf(pdfPath, &error);
        d->accept();
    });
    w.findChild<QPushButton*>("bt_raporla")->click();
    if (!preview.happened() || !error.isEmpty())
        return {};
    return pdfText(pdfPath);
}

// The PDF's lines with runs of blanks made single, so columns compare as "a b c".
inline QStringList simplifiedLines(const QString& text)
{
    QStringList out;
    for (QString l : text.split(u'\n')) {
        // pdftotext gives the font's ligatures as single letters.
        l.replace(QChar(0xFB01), QLatin1String("fi")).replace(QChar(0xFB02), QLatin1String("fl"));
        if (const QString s = l.simplified(); !s.isEmpty())
            out << s;
    }
    return out;
}

// Index of the first line that contains every part, in order; -1 when none does.
inline int lineWith(const QStringList& lines, const QString& expected)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(expected))
            return i;
    return -1;
}

// What is wrong with a printed report: an expected line missing or out of order (each is a
// part of one line, in the order given), or a text that should not print; empty when right.
inline QString misprinted(const QString& text, const QStringList& expected, const QStringList& absent)
{
    const QStringList lines = simplifiedLines(text);
    int at = -1;
    for (const QString& e : expected) {
        int found = -1;
        for (int i = at + 1; i < lines.size() && found < 0; ++i)
            if (lines[i].contains(e))
                found = i;
        if (found < 0)
            return QStringLiteral("not found in order: ") + e + u'\n' + lines.join(u'\n');
        at = found;
    }
    for (const QString& a : absent)
        if (lineWith(lines, a) >= 0)
            return QStringLiteral("should not print: ") + a + u'\n' + lines.join(u'\n');
    return {};
}

} // namespace testsupport

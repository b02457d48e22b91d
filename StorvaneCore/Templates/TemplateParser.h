#pragma once

#include "Foundation/Result.h"
#include "Templates/GeometryItem.h"
#include "Templates/ParserBridge.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Template;
class TemplateItem;

// Reads a text in the template language into templates. One parser serves one parse; parsers on
// different threads are independent.
class TemplateParser : public TemplateEventReceiver
{
public:
    TemplateParser();
    ~TemplateParser() override;

    // On success the templates are in source order in templates(). The first syntax error answers the
    // failure "Error at line <n>"; the templates completed before the error stay.
    Result<void, Failure> parse(const QString &textToBeParsed);

    const QList<std::shared_ptr<Template>> &templates() const { return m_templates; }
    std::optional<qint64> lineNumberWithError() const { return m_lineNumberWithError; }

    // Where "Unknown character" and "Error at line:" lines go: standard output unless replaced.
    void setDiagnostics(TemplateDiagnostics diagnostics) { m_diagnostics = std::move(diagnostics); }

    // The events of the grammar (see TemplateEventReceiver).
    void rule(const QString &kind, const QString &value) override;
    void pop(const QString &name) override;
    void error(const QString &lineNumber) override;

private:
    float takeFirstNumber();
    void finishItem();
    void finishTemplate(bool isBook);

    TemplateDiagnostics m_diagnostics = writeTemplateDiagnosticToStandardOutput;
    std::optional<qint64> m_lineNumberWithError;
    QString m_templateName;
    qint64 m_templateFixture = 0;
    QString m_stringValue;
    QList<float> m_numbers;
    QStringList m_styles;
    QList<std::shared_ptr<Template>> m_templates;
    QList<std::shared_ptr<TemplateItem>> m_items;
    std::shared_ptr<TemplateItem> m_templateItem;
    GeometryItem m_geometry;
};

#pragma once

#include "exam/ExamResult.h"

#include <QList>
#include <QWidget>

// Right answers of each top-level section as a bar chart, one row a section:
// the bar is as long as the section has questions (the largest section the
// full width), its right answers green and the rest red, "right / total"
// beside it.
class SectionChart : public QWidget
{
    Q_OBJECT

public:
    explicit SectionChart(QWidget* parent = nullptr);

    // The section values are bytes of the bank, read in `encoding`.
    void setSections(const QList<SectionScore>& sections, TextEncoding encoding);
    const QList<SectionScore>& sections() const { return m_sections; }

    // "第 3 章"; "无章节" for the questions whose bank gives no section.
    static QString sectionName(const SectionScore& section, TextEncoding encoding);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int rowHeight() const;
    int nameWidth() const;

    QList<SectionScore> m_sections;
    TextEncoding m_encoding = TextEncoding::Utf8;
};

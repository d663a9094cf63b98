#pragma once

#include "readiness/Readiness.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class DrillController;
class QLabel;
namespace Ui {
class ProgressPage;
}

// The page "学习进度": the pass chance of each class, the coverage of the
// bank, the charts, the weakest chapters, the real exams' results, the
// schedule's settings and the learning record's export and import.
class ProgressPage : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressPage(DrillController& controller, QWidget* parent = nullptr);
    ~ProgressPage() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void completeSettings();
    void fitToFont();
    void showState();
    // The readiness, computed again when the bank, the memory or the day
    // changed since it was last shown; only while the page is on show.
    void showReadiness();
    QString coverageToolTip(int question) const;
    void coverageClicked(int question);
    void drillWeakClicked();
    // The plan to the exam date, when one is set.
    void showPlan(const LearningMemory& memory);
    void exportClicked();
    void importClicked();
    void recordExamClicked();

    std::unique_ptr<Ui::ProgressPage> m_ui;
    DrillController& m_controller;
    // "lbPassA" and on: one line for each row of the classes' table.
    QList<QLabel*> m_passLabels;
    std::shared_ptr<const Bank> m_outlineBank;
    ReadinessOutline m_outline;
    Readiness m_readiness;
    // The chapters listed in "薄弱章节", the first drilled by "练习薄弱章节".
    QList<ChapterState> m_weakest;
    struct ReadinessShown
    {
        const Bank* bank = nullptr;
        quint64 revision = 0;
        qint64 day = 0;
        QStringList plan; // the settings of the plan
        double retention = 0;
        friend bool operator==(const ReadinessShown&, const ReadinessShown&) = default;
    };
    std::optional<ReadinessShown> m_readinessShown;
};

/*
 * Puts a finished plan into words; apart from differences between the plan's and the rules'
 * counts, nothing is calculated here. The class's rules come first, then the obstacle picks one
 * path: a missing bank ends the text at once, a bank without usable questions gets its reason, and
 * otherwise the paper is described with its departures from the rules. The counts of left-out
 * questions close the text.
 */
#include "app/ExamPlanText.h"

#include "app/EmptyBankText.h"

#include <QStringList>

QString examPlanText(const ExamPlan& plan)
{
    const ExamRules& rules = plan.rules;
    QStringList lines;
    lines.append(QStringLiteral("%1考试：共 %2 题（单选题 %3 题，多选题 %4 题），考试时间 %5 分钟，答对 %6 题为合格。")
                     .arg(rules.name())
                     .arg(rules.questions)
                     .arg(rules.single)
                     .arg(rules.multiple)
                     .arg(rules.minutes)
                     .arg(rules.passMark));

    if (plan.obstacle == ExamPlan::Obstacle::NoBank) {
        lines.append(QStringLiteral("还没有题库（数据文件夹中没有 data.txt）：请先用“导入习题”导入所考类别的题库。"));
        return lines.join(u'\n');
    }
    if (plan.obstacle == ExamPlan::Obstacle::Utf16Bank) {
        lines.append(emptyBankText(true));
    } else if (plan.obstacle == ExamPlan::Obstacle::NoQuestion) {
        lines.append(QStringLiteral("题库中没有可以出题的题目（每道题要有 [I] 代码行和 [D] 答案行），不能开始考试。"));
    } else {
        lines.append(
            QStringLiteral("本次试卷：共 %1 题（单选题 %2 题，多选题 %3 题），考试时间 %4 分钟，答对 %5 题为合格。")
                .arg(plan.questions())
                .arg(plan.single)
                .arg(plan.multiple)
                .arg(plan.minutes)
                .arg(plan.passMark));
        // The last number is the single-choice questions added beyond the rules. With rules of 30
        // and 10 and a paper of 33 and 7, the line says 7 of 10, and 33 - 30 = 3 filled in.
        if (plan.singlesFillMultiple) {
            lines.append(QStringLiteral("题库中只有 %1 道多选题，少于试卷的 %2 道：缺少的 %3 道用单选题补足。")
                             .arg(plan.multiple)
                             .arg(rules.multiple)
                             .arg(plan.single - rules.single));
        }
        if (plan.multiplesFillSingle) {
            lines.append(QStringLiteral("题库中只有 %1 道单选题，少于试卷的 %2 道：缺少的 %3 道用多选题补足。")
                             .arg(plan.single)
                             .arg(rules.single)
                             .arg(plan.multiple - rules.multiple));
        }
        // The pass mark comes ready from the plan; the rounding named in the sentence is not done
        // here.
        if (plan.shortPaper) {
            lines.append(QStringLiteral("题库中只有 %1 道可用的题，少于试卷的 %2 "
                                        "道：全部用上，合格线按同样比例（向上取整）定为答对 %3 题。")
                             .arg(plan.questions())
                             .arg(rules.questions)
                             .arg(plan.passMark));
        }
    }
    // These counts also follow the two obstacles above that don't return, where they help to
    // explain why no question is left.
    if (plan.withoutAnswerD > 0)
        lines.append(QStringLiteral("题库中有 %1 道题缺少 [D] 行，不能出题。").arg(plan.withoutAnswerD));
    if (plan.unreadableKeys > 0)
        lines.append(QStringLiteral("题库中有 %1 道题的答案标记无法识别，不能出题。").arg(plan.unreadableKeys));
    if (plan.droppedDuplicates > 0)
        lines.append(
            QStringLiteral("题库中有 %1 道题的代码与前面的题重复，只用前面的一道。").arg(plan.droppedDuplicates));
    return lines.join(u'\n');
}

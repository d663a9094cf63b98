/*
 * Records each dialog request and answers it at once from queues that the test fills beforehand. A
 * request that finds its queue empty is counted and gets the answer of a cancelled or refused box,
 * so a test can detect it without hanging. Progress boxes are small objects that write back into
 * the record kept by their FakeDialogs, which must therefore outlive them.
 */
#include "FakeDialogs.h"

#include <algorithm>
#include <new>
#include <utility>

// Records what the work tells it in the progress box `index` of its dialogs.
class FakeProgressBox : public ProgressBox
{
public:
    FakeProgressBox(FakeDialogs& dialogs, qsizetype index)
        : m_dialogs(dialogs)
        , m_index(index)
    {
    }
    // Destroying the box is what closes it. The record is found by index because a reference into
    // the list could dangle once another box is appended.
    ~FakeProgressBox() override { m_dialogs.progressBoxes[m_index].closed = true; }

    bool advance(qsizetype done) override
    {
        m_dialogs.progressBoxes[m_index].steps.append(done);
        // The limit is read at each step, so a test may change it while work runs. With a limit of
        // 3, steps 1 and 2 return true and step 3 returns false; with no limit the work goes on.
        return !m_dialogs.m_cancelProgressAt || done < *m_dialogs.m_cancelProgressAt;
    }

private:
    FakeDialogs& m_dialogs;
    qsizetype m_index;
};

namespace {

bool anyProgressOpen(const QList<FakeDialogs::Progress>& boxes)
{
    return std::any_of(boxes.begin(), boxes.end(), [](const FakeDialogs::Progress& box) { return !box.closed; });
}

} // namespace

void FakeDialogs::showMessage(const QString& text)
{
    messages.append(text);
    // Adds one for the message itself, however many progress boxes are open.
    boxesOverProgress += anyProgressOpen(progressBoxes) ? 1 : 0;
}

void FakeDialogs::showError(const QString& text)
{
    errors.append(text);
    boxesOverProgress += anyProgressOpen(progressBoxes) ? 1 : 0;
}

std::unique_ptr<ProgressBox> FakeDialogs::showProgress(const QString& text, qsizetype total)
{
    progressBoxes.append({text, total, {}, false});
    // The record was appended just before, so the last index is the one that belongs to this box.
    return std::make_unique<FakeProgressBox>(*this, progressBoxes.size() - 1);
}

std::optional<QString> FakeDialogs::chooseFileToOpen(const QString& startFile)
{
    fileDialogStarts.append(startFile);
    // Clears the flag before throwing, so one dialog fails and the next works again. The start
    // file is already recorded, and no prepared answer is used up.
    if (std::exchange(fileDialogRunsOutOfMemory, false))
        throw std::bad_alloc();
    if (m_fileAnswers.isEmpty()) {
        ++unexpectedFileDialogs;
        return std::nullopt;
    }
    return m_fileAnswers.takeFirst();
}

std::optional<QString> FakeDialogs::chooseFileToSave(const QString& suggestedFile)
{
    // Shares the answers, the recorded starts and the counter with the open dialog, so a test
    // queues both kinds in the order they appear.
    return chooseFileToOpen(suggestedFile);
}

bool FakeDialogs::ask(const QString& text)
{
    questions.append(text);
    m_asking = true;
    m_dismissed = false;
    // Empties the member before the call, so a question asked from inside the callback does not
    // run it again, and the callback can set another for the next question.
    if (whileAsking)
        std::exchange(whileAsking, {})();
    m_asking = false;
    // A dismissed question leaves before the queue is touched; its prepared answer stays for the
    // next one.
    if (m_dismissed)
        return false;
    if (m_questionAnswers.isEmpty()) {
        ++unexpectedQuestions;
        return false;
    }
    return m_questionAnswers.takeFirst();
}

int FakeDialogs::choose(const QString& text, const QStringList& buttons, int defaultButton)
{
    choices.append(Choice{text, buttons, defaultButton});
    if (whileChoosing)
        std::exchange(whileChoosing, {})();
    if (m_choiceAnswers.isEmpty()) {
        ++unexpectedChoices;
        return -1;
    }
    return m_choiceAnswers.takeFirst();
}

void FakeDialogs::dismissQuestions()
{
    // Without an open question this does nothing, and the call is not counted.
    if (m_asking) {
        m_dismissed = true;
        ++dismissedQuestions;
    }
}

std::optional<QString> FakeDialogs::chooseFolder(const QString& startFolder)
{
    folderDialogStarts.append(startFolder);
    if (m_folderAnswers.isEmpty()) {
        // Counted together with the unexpected file dialogs.
        ++unexpectedFileDialogs;
        return std::nullopt;
    }
    return m_folderAnswers.takeFirst();
}

std::optional<ExamResultEntry> FakeDialogs::askExamResult(const ExamResultEntry& suggested)
{
    examResultSuggestions.append(suggested);
    if (m_examResultAnswers.isEmpty()) {
        ++unexpectedExamResultDialogs;
        return std::nullopt;
    }
    return m_examResultAnswers.takeFirst();
}

#pragma once

#include "practice/FsrsFit.h"
#include "practice/ProgressStore.h"
#include "practice/QuestionVersions.h"

#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The memory model fitted to the candidate's answers in a thread of its
// own, with every question's memory computed again under the weights it
// accepts, so that the window waits for neither. The answers are read from
// the record's file on a connection of the thread's own, up to a given
// answer: those given while it runs are the caller's to add.
class ModelFit
{
public:
    // What the schedule makes of all answers under a model; called in the thread.
    using Replay = std::function<DerivedRecord(const QList<AnswerRecord>& answers, const Fsrs::Model& model)>;

    struct Job
    {
        QString recordPath;
        qint64 throughAnswerId = 0;
        qint64 nowMs = 0;
        // The weights the schedule runs on now.
        FsrsFit::Weights current = Fsrs::DefaultWeights;
        Replay replay;
        // Answers to a version of a question before the bank's are a history apart.
        QuestionVersions versions;
    };

    struct Result
    {
        FsrsFit::Result fit;
        qint64 answers = 0; // read from the record
        // Every question's memory under the accepted weights, when they are
        // not those the schedule ran on.
        std::optional<DerivedRecord> derived;
        // Why the record could not be read; the fit did not happen.
        QString failure;
        bool cancelled = false;
    };

    // Starts the fit.
    explicit ModelFit(Job job);
    // Stops a fit still running, and waits for its thread.
    ~ModelFit();
    ModelFit(const ModelFit&) = delete;
    ModelFit& operator=(const ModelFit&) = delete;

    // The result, once the fit is over.
    std::optional<Result> result() const;
    void wait();

    // Each question's answers as the fit takes them: in the order of their
    // times, on their study days, an answer dated after `nowMs` given then.
    static std::vector<FsrsFit::History> historiesOf(const QList<AnswerRecord>& answers, qint64 nowMs,
                                                     const QuestionVersions& versions = {});

    // The weights as they are kept in the settings, and back; nothing for
    // a text that is not 21 numbers within FSRS-6's bounds.
    static QString weightsText(const FsrsFit::Weights& weights);
    static std::optional<FsrsFit::Weights> weightsFromText(const QString& text);

private:
    Result run();

    Job m_job;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_state;
    std::optional<Result> m_result;
    std::thread m_thread;
};

#include "onboarding/AuthenticationViewModel.h"
#include "onboarding/OnboardingViewModel.h"
#include "snapshots/SignInRig.h"
#include "support/ManualClock.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// The sign-in screen from nothing to its first frame, and "next" on a step of the flow to the
// first frame of the step after it. Target: each with a median under 100 ms (ci preset).

namespace {

using namespace lirwen;
using namespace lirwen::test;

void BM_SignInFirstFrame(benchmark::State &state)
{
    ManualClock clock;
    SignInRig rig(clock);
    for (auto _ : state) {
        AuthenticationViewModel screen(rig.context(), false, [] {});
        ViewSnapshot view(ViewSnapshot::Options { QSize(1060, 750) });
        const bool loaded = view.load(QStringLiteral("Lirwen.Onboarding"), QStringLiteral("AuthenticationView"),
            { { QStringLiteral("viewModel"), QVariant::fromValue(&screen) } });
        if (!loaded) {
            state.SkipWithError(view.problemText().toUtf8().constData());
            return;
        }
        view.advance(16);
    }
}
BENCHMARK(BM_SignInFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_NextStepFirstFrame(benchmark::State &state)
{
    ManualClock clock;
    SignInRig rig(clock);
    rig.signInLocally(true);
    OnboardingViewModel flow(
        rig.context(), rig.dictionary, rig.permissions, *rig.authorization, clock, OnboardingStep::Permissions);
    ViewSnapshot view(ViewSnapshot::Options { QSize(1060, 750) });
    if (!view.load(QStringLiteral("Lirwen.Onboarding"), QStringLiteral("OnboardingView"),
            { { QStringLiteral("viewModel"), QVariant::fromValue(&flow) } })) {
        state.SkipWithError(view.problemText().toUtf8().constData());
        return;
    }
    view.advance(16);
    for (auto _ : state) {
        if (flow.currentStep() == OnboardingStep::LearnMessage)
            flow.setCurrentStep(OnboardingStep::Permissions);
        else
            flow.goToNextStep();
        view.advance(16);
    }
}
BENCHMARK(BM_NextStepFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

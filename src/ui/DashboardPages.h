#pragma once

#include <functional>

namespace lirwen {

class ActivityCalendarModel;
class DialogFileChooser;
class DictionaryPageViewModel;
class HistoryListModel;
class HistoryStatsModel;
class HomePageModel;
class KnowledgePageViewModel;
class SettingsPages;
class ShortcutsSettingsSectionModel;

// One page model, made by its maker the first time its page asks for it and the same one from
// then on. The maker's owner keeps the model.
template <class Model> class PageOnFirstVisit {
public:
    // Not explicit: the pages are listed field by field, each from its maker.
    PageOnFirstVisit(std::function<Model &()> make)
        : m_make(std::move(make))
    {
    }
    Model &get()
    {
        if (!m_model)
            m_model = &m_make();
        return *m_model;
    }
    bool isMade() const { return m_model != nullptr; }

private:
    std::function<Model &()> m_make;
    Model *m_model = nullptr;
};

// The page models of the main window's dashboard, shared by every dashboard shown: a model is
// made when its page is first shown, so a start makes only the page it opens on. GUI thread.
struct DashboardPages {
    PageOnFirstVisit<HomePageModel> home;
    PageOnFirstVisit<HistoryListModel> historyList;
    PageOnFirstVisit<HistoryStatsModel> historyStats;
    PageOnFirstVisit<ActivityCalendarModel> historyCalendar;
    PageOnFirstVisit<DictionaryPageViewModel> dictionary;
    PageOnFirstVisit<DialogFileChooser> dictionaryFileChooser;
    PageOnFirstVisit<KnowledgePageViewModel> knowledge;
    // The General settings page's shortcuts section.
    PageOnFirstVisit<ShortcutsSettingsSectionModel> generalSettings;
    // The makers of the Dictation, Quick Fix, Connectors and System pages' models.
    PageOnFirstVisit<SettingsPages> settingsPages;
};

} // namespace lirwen

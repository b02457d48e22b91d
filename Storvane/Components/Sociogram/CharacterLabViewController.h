#pragma once

#include "Components/Sociogram/LabView.h"

class PackageManager;

// The owner of the canvases that only make pictures of a sociogram (the characters page's strip, the
// reports): it draws the characters' pictures and asks for nothing else. The package must outlive it.
class CharacterLabViewController final : public LabViewController
{
public:
    CharacterLabViewController(Sociogram *sociogram, const PackageManager *packageManager)
        : m_sociogram(sociogram), m_packageManager(packageManager)
    {
    }

    bool nodeIsSelected(const SociogramNode &) const override { return false; }
    bool relationIsSelected(const SociogramRelation &) const override { return false; }
    void sliderMoved(qreal) override { }
    void gestureDone(qreal) override { }
    Sociogram *currentSociogram() const override { return m_sociogram; }
    void doDelete() override { }
    // The first picture of the node's character; none for a text node or without a package.
    std::optional<QImage> imageFor(const SociogramNode &node) override;
    void nodeDraggingStopped(const std::vector<SociogramNode *> &) override { }
    void createRelation(SociogramNode &, SociogramNode &) override { }
    void generatePNGs() override { }

private:
    Sociogram *m_sociogram;
    const PackageManager *m_packageManager;
};

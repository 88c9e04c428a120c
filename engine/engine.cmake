target_sources(Halvane
    PRIVATE
        engine/CachedFirstOrderEncoder.cpp
        engine/FirstOrderEncoder.cpp
        engine/OverlayAndMarkerColour.cpp
        engine/SorvelAudioProcessor.cpp
        engine/SourceList.cpp
        engine/StatePersistence.cpp)

target_sources(Halvane
    PRIVATE
        engine/FirstOrderEncoder.cpp
        engine/SorvelAudioProcessor.cpp)

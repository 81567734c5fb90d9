// The host's model-level solve: two point bodies held apart by a model distance, one of
// them fixed by the model, solved once by the model's constraint manager.
// Called by the example host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleConstraintManager();

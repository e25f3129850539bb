"""Picture modules; importing them registers every picture of the game."""

from pictures import tiles  # noqa: F401
from pictures import hero  # noqa: F401
from pictures import creatures  # noqa: F401
from pictures import items  # noqa: F401
from pictures import hud  # noqa: F401
from pictures import buttons  # noqa: F401
from pictures import screens  # noqa: F401
from pictures import previews  # noqa: F401
from pictures import help  # noqa: F401
